/*
 * Reads, writes, compares and relinks an owning sequence of records. The vector fixes order and
 * ownership, while previous_ and next_ inside the elements repeat that order for walking from
 * record to record, so Append, Remove and ReleaseAll change both together. LoadMe empties the
 * list, checks the header, then makes, reads and appends one element at a time, so a failed read
 * leaves the elements that came before it.
 */
#include "protocol/object_list.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"

namespace hodomex {

void ObjectList::Dump(std::ostream& out) const {
    if (elements_.empty()) out << '\n';
    for (const auto& element : elements_) {
        element->Dump(out);
        out << '\n';
    }
}

int ObjectList::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    Reset();
    if (RecordFrame::ReadClassId(stream, GetClassType(), "data isn't a ObjectList")) return 1;
    int32_t count = 0;
    if (stream.ReadLong(count)) return 1;
    if (count > kMaxWireElements) {
        LogError("error reading ObjectList");
        return 1;
    }
    // Room for the elements up front, but no more than a modest number for a
    // count that the bytes may never back.
    constexpr int32_t kMaxReserved = 256;
    // The test for a positive count also keeps a negative one from turning into a huge size_t: -5
    // skips both the reserve and the loop, and the read succeeds with an empty list.
    if (count > 0) elements_.reserve(static_cast<size_t>(std::min(count, kMaxReserved)));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Object> element = NewElement();
        if (!element) {
            LogError("error allocating a new Object");
            return 1;
        }
        if (element->LoadMe(stream)) {
            LogError("error reading ObjectList");
            return 1;
        }
        Append(std::move(element));
    }
    return 0;
}

int ObjectList::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (stream.WriteShort(GetClassType()) || stream.WriteLong(Count())) {
        LogError("can't write first part of ObjectList");
        return 1;
    }
    for (const auto& element : elements_) {
        if (element->SaveMe(stream)) return 1;
    }
    return 0;
}

int32_t ObjectList::GetSize() const {
    int32_t size = 2 + 4;
    for (const auto& element : elements_) size += element->GetSize();
    return size;
}

void ObjectList::Reset() { elements_.clear(); }

bool ObjectList::IsEqual(const Object& other) const {
    const auto* list = dynamic_cast<const ObjectList*>(&other);
    // The cast succeeds for any list class, so the class id has to tell them apart; equal counts
    // make the shared index below valid for both lists.
    if (!list || list->GetClassType() != GetClassType() || list->Count() != Count()) return false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->IsEqual(*list->elements_[i])) return false;
    }
    return true;
}

void ObjectList::Append(std::unique_ptr<Object> record) {
    if (!record) return;
    // Taken before push_back, after which Tail() would be the record itself.
    Object* tail = Tail();
    record->previous_ = tail;
    record->next_ = nullptr;
    if (tail) tail->next_ = record.get();
    elements_.push_back(std::move(record));
}

std::unique_ptr<Object> ObjectList::Remove(Object* record) {
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [record](const auto& element) { return element.get() == record; });
    if (found == elements_.end()) return nullptr;
    if (record->previous_) record->previous_->next_ = record->next_;
    if (record->next_) record->next_->previous_ = record->previous_;
    record->previous_ = record->next_ = nullptr;
    // Ownership leaves the slot before erase, which would otherwise destroy the record.
    std::unique_ptr<Object> owned = std::move(*found);
    elements_.erase(found);
    return owned;
}

std::vector<std::unique_ptr<Object>> ObjectList::ReleaseAll() {
    for (const auto& element : elements_) element->previous_ = element->next_ = nullptr;
    return std::exchange(elements_, {});
}

void ObjectList::AppendAllOf(ObjectList& other) {
    // Without this return, the clear below would destroy the list's own elements.
    if (&other == this) return;
    elements_.reserve(elements_.size() + other.elements_.size());
    // Append overwrites the links from the old list; the slots left behind are null, so the clear
    // destroys no record.
    for (auto& element : other.elements_) Append(std::move(element));
    other.elements_.clear();
}

Object* ObjectList::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return elements_[static_cast<size_t>(index)].get();
}

}  // namespace hodomex
