// The message dictionary on any file contents: loading ends, every entry
// reads back, and no entry holds a line feed (entries are joined lines).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_file.h"
#include "services/message_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = hodomex::fuzzing::WriteScratchFile("kxhodomex.dct", data, size);
    if (path.empty()) return 0;

    hodomex::MessageDictionary dictionary;
    dictionary.Load(path.c_str());
    if (!dictionary.IsLoaded()) abort();
    for (int32_t number = -1; number <= dictionary.Count(); ++number) {
        if (dictionary.GetMessage(number).Find("\n") != hodomex::String::npos) abort();
    }
    dictionary.Clear();
    if (dictionary.Count() != 0) abort();
    return 0;
}
