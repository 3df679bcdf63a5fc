// ObjectList: an owning list of records that is itself a record.
//
// Wire form (no size field):
//   offset 0  class id  short (100 for the plain list; each list class has its own)
//   offset 2  count     long
//   offset 6  the elements, each a complete record in its own framing
// GetSize is 6 + the sizes of the elements.
//
// The list owns its elements and links each one to its neighbours
// (Object::Next/Previous). Reading makes elements with NewElement, which the
// plain list does not have: only the typed lists (typed_object_list.h) read.
#pragma once

#include <memory>
#include <vector>

#include "base/object.h"

namespace hodomex {

class ObjectList : public Object {
public:
    static constexpr int16_t kClassId = 100;

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList() override = default;

    int16_t GetClassType() const override { return kClassId; }
    // A new, reset record of the element type, or null.
    virtual std::unique_ptr<Object> NewElement() const { return nullptr; }

    // Each element's dump and a line feed; an empty list writes one line feed.
    void Dump(std::ostream& out) const override;
    // Destroys the old elements first. A count below 1 reads as empty.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    // Destroys every element.
    void Reset() override;
    // Same class id, same count, and equal elements at every position.
    bool IsEqual(const Object& other) const override;

    void Append(std::unique_ptr<Object> record);
    // Unlinks the record and hands it back; null when it is not in this list.
    std::unique_ptr<Object> Remove(Object* record);
    // Unlinks every element and hands them all back in order, leaving the
    // list empty.
    std::vector<std::unique_ptr<Object>> ReleaseAll();

    // The element at the index, or null outside 0 .. Count() - 1.
    Object* At(int index) const;
    int Count() const { return static_cast<int>(elements_.size()); }
    Object* Head() const { return elements_.empty() ? nullptr : elements_.front().get(); }
    Object* Tail() const { return elements_.empty() ? nullptr : elements_.back().get(); }

protected:
    // Moves every element of `other` to the end of this list, in order,
    // leaving `other` empty (the typed lists offer it for lists of their own
    // type only).
    void AppendAllOf(ObjectList& other);

private:
    std::vector<std::unique_ptr<Object>> elements_;
};

}  // namespace hodomex
