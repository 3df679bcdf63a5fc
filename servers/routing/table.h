// Table<T>: an array of plain records that is either owned (while a data set
// is built, or in a test) or a view of records in a mapped route data file
// (route_data_file.h), used in place. Reading is the same for both; the
// builders change a table with the few vector operations they use. Changing
// a view (or reaching its records through a non-const table) first copies
// its records into the table's own: a server reads its data set through
// const references, and so keeps the file's pages shared. Copies of a view
// are views of the same records.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace hodomex::routing {

template <typename T>
class Table {
public:
    Table() = default;
    Table(std::vector<T> records) : owned_(std::move(records)) { Sync(); }  // NOLINT: a table is its records
    Table(std::initializer_list<T> records) : owned_(records) { Sync(); }
    // A view of `count` records at `records`, which outlive the table.
    static Table View(const T* records, size_t count) {
        Table table;
        table.view_ = true;
        table.data_ = records;
        table.size_ = count;
        return table;
    }

    Table(const Table& other) : owned_(other.owned_), view_(other.view_) {
        if (view_) {
            data_ = other.data_;
            size_ = other.size_;
        } else {
            Sync();
        }
    }
    Table(Table&& other) noexcept : owned_(std::move(other.owned_)), view_(other.view_) {
        if (view_) {
            data_ = other.data_;
            size_ = other.size_;
        } else {
            Sync();
        }
        other.owned_.clear();
        other.view_ = false;
        other.Sync();
    }
    Table& operator=(Table other) noexcept {
        owned_.swap(other.owned_);
        std::swap(view_, other.view_);
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        if (!view_) Sync();
        return *this;
    }
    Table& operator=(std::initializer_list<T> records) { return *this = std::vector<T>(records); }
    Table& operator=(std::vector<T> records) {
        owned_ = std::move(records);
        view_ = false;
        Sync();
        return *this;
    }

    bool IsView() const { return view_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }
    std::span<const T> Span() const { return {data_, size_}; }
    operator std::span<const T>() const { return Span(); }  // NOLINT: read as a span

    // Changing a table (a view becomes owned first).
    T* data() { return Owned().data(); }
    T& operator[](size_t i) { return Owned()[i]; }
    T& at(size_t i) { return Owned().at(i); }
    T* begin() { return Owned().data(); }
    T* end() { return Owned().data() + size_; }
    T& front() { return Owned().front(); }
    T& back() { return Owned().back(); }
    void push_back(const T& record) { Owned().push_back(record); Sync(); }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        T& added = Owned().emplace_back(std::forward<Args>(args)...);
        Sync();
        return added;
    }
    template <typename Iterator>
    void insert(T* at, Iterator first, Iterator last) {
        Owned().insert(owned_.begin() + (at - owned_.data()), first, last);
        Sync();
    }
    void assign(size_t count, const T& record) { Owned().assign(count, record); Sync(); }
    void resize(size_t count) { Owned().resize(count); Sync(); }
    void reserve(size_t count) { Owned().reserve(count); Sync(); }
    void clear() { Owned().clear(); Sync(); }
    void pop_back() { Owned().pop_back(); Sync(); }
    template <typename Predicate>
    size_t EraseIf(Predicate predicate) {
        const size_t erased = std::erase_if(Owned(), predicate);
        Sync();
        return erased;
    }

    friend bool operator==(const Table& a, const Table& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::vector<T> owned_;
    bool view_ = false;
    const T* data_ = nullptr;
    size_t size_ = 0;

    std::vector<T>& Owned() {
        if (view_) {
            owned_.assign(data_, data_ + size_);
            view_ = false;
            Sync();
        }
        return owned_;
    }
    void Sync() {
        data_ = owned_.data();
        size_ = owned_.size();
    }
};

}  // namespace hodomex::routing
