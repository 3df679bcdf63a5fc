#include "base/settings_store.h"

#include "base/text_string.h"

namespace hodomex {

namespace {

// A configuration has a few sections of a few settings each: room for them
// at once spares the vectors most of their regrowing.
constexpr size_t kSectionsReserved = 16;
constexpr size_t kEntriesReservedPerSection = 8;

}  // namespace

std::string_view SettingsStore::Hold(FileBytes bytes) {
    // The bytes stay where they are when the vector moves its elements.
    texts_.push_back(std::move(bytes));
    return texts_.back().View();
}

std::string_view SettingsStore::Hold(std::string_view text) {
    FileBytes copy;
    copy.Assign(text);
    return Hold(std::move(copy));
}

size_t SettingsStore::Section(std::string_view name) {
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (EqualsIgnoreCase(sections_[i].name, name)) return i;
    }
    if (sections_.empty()) sections_.reserve(kSectionsReserved);
    sections_.push_back(Settings{name, {}});
    sections_.back().entries.reserve(kEntriesReservedPerSection);
    return sections_.size() - 1;
}

void SettingsStore::Add(size_t section, std::string_view key, std::string_view value) {
    sections_[section].entries.emplace_back(key, value);
}

const std::string_view* SettingsStore::Find(std::string_view section, std::string_view key) const {
    for (const Settings& settings : sections_) {
        if (!EqualsIgnoreCase(settings.name, section)) continue;
        for (const auto& [name, value] : settings.entries) {
            if (EqualsIgnoreCase(name, key)) return &value;
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace hodomex
