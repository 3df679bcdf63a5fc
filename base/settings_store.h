// SettingsStore: a program's settings by section and key, both matched
// ignoring ASCII case. A look-up finds the first value stored for its key:
// a later one for the same section and key is hidden by it.
//
// The store makes no text of its own per setting: names and values are
// views of texts it holds whole (an INI file as it was read, the copy of a
// value set one by one), so reading a file of a hundred lines makes no
// string per key and value.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "base/whole_file.h"

namespace hodomex {

class SettingsStore {
public:
    // Holds the bytes for as long as the store lives and answers a view of
    // them; the views given to Add must lie in texts held this way (or in
    // text that outlives the store).
    std::string_view Hold(FileBytes bytes);
    std::string_view Hold(std::string_view text);

    // The number of the section with this name, added when there is none.
    size_t Section(std::string_view name);
    void Add(size_t section, std::string_view key, std::string_view value);

    // The first value stored for the key in the section, or null.
    const std::string_view* Find(std::string_view section, std::string_view key) const;

private:
    struct Settings {
        std::string_view name;
        std::vector<std::pair<std::string_view, std::string_view>> entries;
    };
    std::vector<FileBytes> texts_;
    std::vector<Settings> sections_;
};

}  // namespace hodomex
