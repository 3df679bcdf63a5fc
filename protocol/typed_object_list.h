// TypedList: an ObjectList whose elements are all of one record class. The
// list classes of the protocol differ only in class id and element type, so
// each is one instance of this template (PlaceList, ManeuverList, ...).
#pragma once

#include <memory>
#include <vector>

#include "protocol/object_list.h"

namespace hodomex {

template <typename Element, int16_t ClassId>
class TypedList : public ObjectList {
public:
    static constexpr int16_t kClassId = ClassId;

    TypedList() = default;
    // Copies are deep: each element is copied with its own copy rules.
    TypedList(const TypedList& other) : ObjectList() { CopyFrom(other); }
    TypedList& operator=(const TypedList& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }

    int16_t GetClassType() const override { return ClassId; }
    std::unique_ptr<Object> NewElement() const override { return std::make_unique<Element>(); }

    void Append(std::unique_ptr<Element> element) { ObjectList::Append(std::move(element)); }
    Element* At(int index) const { return static_cast<Element*>(ObjectList::At(index)); }
    Element* Head() const { return static_cast<Element*>(ObjectList::Head()); }
    Element* Tail() const { return static_cast<Element*>(ObjectList::Tail()); }
    // Every element, unlinked, appended to `out` in order; the list is empty
    // after. Only elements of this type enter the list (NewElement, Append).
    void MoveAllTo(std::vector<std::unique_ptr<Element>>& out) {
        std::vector<std::unique_ptr<Object>> all = ReleaseAll();
        out.reserve(out.size() + all.size());
        for (auto& element : all) out.emplace_back(static_cast<Element*>(element.release()));
    }
    // Every element of `other` moved to the end of this list, in order;
    // `other` is empty after.
    void AppendAllOf(TypedList& other) { ObjectList::AppendAllOf(other); }
    // The element after this one in its list, or null.
    static Element* NextOf(const Element& element) { return static_cast<Element*>(element.Next()); }

    // Range-for over the elements, in order.
    class Iterator {
    public:
        explicit Iterator(Element* at) : at_(at) {}
        Element& operator*() const { return *at_; }
        Element* operator->() const { return at_; }
        Iterator& operator++() {
            at_ = NextOf(*at_);
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Element* at_;
    };
    Iterator begin() const { return Iterator(Head()); }
    Iterator end() const { return Iterator(nullptr); }

private:
    void CopyFrom(const TypedList& other) {
        for (const Element& element : other) Append(std::make_unique<Element>(element));
    }
};

}  // namespace hodomex
