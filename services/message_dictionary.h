// MessageDictionary: the labels and short texts of generated form fields,
// one file per language, fetched by number.
//
// File format (kxhodomex.dct), read line by line:
//   - an entry starts with a header line; the text up to and including its
//     first ':' is a label nobody reads, the rest starts the entry's text
//     (a header without ':' is all text);
//   - each following non-blank line is appended directly, without a
//     separator;
//   - a blank line (empty or white space only) ends the entry; several in a
//     row count as one;
//   - trailing white space is dropped, except one white-space character
//     right after the last non-white one, so "Fastest " + "route" reads as
//     "Fastest route";
//   - entries are numbered by position from 0, whatever their labels say;
//   - a line of 2000 characters or more ends the reading there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

class MessageDictionary {
public:
    // Clears the entries and reads the file; a file that cannot be opened
    // leaves the dictionary empty and not loaded. Nothing is logged.
    void Load(const char* fileName);
    void Clear();

    // Message `number`, or the not-found text for a dictionary that was not
    // loaded or a number outside the entries.
    String GetMessage(int32_t number) const;

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    bool IsLoaded() const { return loaded_; }

private:
    // Where each entry's text lies in texts_.
    struct Entry {
        size_t begin;
        size_t size;
    };
    bool loaded_ = false;
    std::string texts_;
    std::vector<Entry> entries_;
};

}  // namespace hodomex
