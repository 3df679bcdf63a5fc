/*
 * Writes small dictionary files to the temporary directory, loads them and compares the entries
 * read back by number. The fixture holds one file path and one dictionary per test, so repeated
 * Entries calls within a test overwrite the file and reload the same object.
 */
#include "services/message_dictionary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hodomex {
namespace {

namespace fs = std::filesystem;

class MessageDictionaryTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove(file_); }

    // Loads a dictionary made of `text` and answers its entries.
    std::vector<std::string> Entries(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it. Binary mode keeps the CR and LF bytes as given.
        std::ofstream(file_, std::ios::binary) << text;
        dictionary_.Load(file_.c_str());
        std::vector<std::string> entries;
        for (int n = 0; n < dictionary_.Count(); ++n) entries.push_back(dictionary_.GetMessage(n).str());
        return entries;
    }

    // The process id keeps test processes that run at the same time from sharing a file.
    std::string file_ = (fs::temp_directory_path() / ("hodomex-dct-" + std::to_string(getpid()))).string();
    MessageDictionary dictionary_;
};

TEST_F(MessageDictionaryTest, FileFormat) {
    using List = std::vector<std::string>;
    struct Case {
        std::string file;
        List expected;
    };
    // The last two rows sit on either side of the 2000-character limit: a line of 2000 stops the
    // reading, while "0:" plus 1997 characters makes 1999 and is read.
    const Case cases[] = {
        {"0:Shortest\n\n1:Fastest \nroute\n", {"Shortest", "Fastest route"}},
        {"12:Avoid tolls\n", {"Avoid tolls"}},  // the label is not the number
        {"1: leading blank\n", {" leading blank"}},
        {"1:a:b\n", {"a:b"}},
        {"no colon here\n", {"no colon here"}},
        {"0:a\n\n\n\n1:b\n", {"a", "b"}},       // no empty entries
        {"0:a\n   \t\n1:b", {"a", "b"}},         // a blank-only line ends the entry; last line without LF
        {"0:one\ntwo\n", {"onetwo"}},
        {"0:one \ntwo\n", {"one two"}},
        {"0:one   \ntwo\n", {"one two"}},        // only one trailing blank stays
        {"0:one\t\t\ntwo\n", {"one\ttwo"}},
        {"0:a\r\n\r\n1:b\r\n", {"a", "b"}},      // CR LF line ends
        {"\n\n0:first after blanks\n", {"first after blanks"}},
        {"", {}},
        {"\n \n", {}},
        {"0:kept\n\n" + std::string(2000, 'x') + "\n1:never read\n", {"kept"}},
        {"0:" + std::string(1997, 'y') + "\n\n1:b\n", {std::string(1997, 'y'), "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Entries(c.file), c.expected) << c.file.substr(0, 60);
        // Holds for the empty file too: being loaded depends on reading the file, not on finding
        // entries.
        EXPECT_TRUE(dictionary_.IsLoaded());
    }
}

TEST_F(MessageDictionaryTest, NotFoundTexts) {
    Entries("0:a\n\n1:b\n");
    EXPECT_EQ(dictionary_.GetMessage(1).str(), "b");
    EXPECT_EQ(dictionary_.GetMessage(2).str(), "The following message was not found:  2");
    EXPECT_EQ(dictionary_.GetMessage(-1).str(), "The following message was not found:  -1");

    // Follows a successful load on purpose: the failed one must also drop the two old entries.
    dictionary_.Load((file_ + ".missing").c_str());
    EXPECT_FALSE(dictionary_.IsLoaded());
    EXPECT_EQ(dictionary_.Count(), 0);
    EXPECT_EQ(dictionary_.GetMessage(0).str(), "The message dictionary FILE was not found!");
    dictionary_.Load(nullptr);
    EXPECT_EQ(dictionary_.GetMessage(0).str(), "The message dictionary FILE was not found!");
}

TEST_F(MessageDictionaryTest, SecondLoadReplacesTheContents) {
    Entries("0:a\n\n1:b\n");
    EXPECT_EQ(Entries("0:c\n"), (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace hodomex
