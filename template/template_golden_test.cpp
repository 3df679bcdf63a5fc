// Golden pages: each folder under testdata/ holds a template ("template"
// with .html, .htm or .xml; includes beside it), optionally the request
// fields ("fields", one query string) and hook tables ("hooks", see
// table_parser_for_tests.h), and the expected page ("expected.html"). Every
// case is expanded with the table parser and compared byte for byte.
// HODOMEX_UPDATE_GOLDEN=1 rewrites the expected pages from the actual ones
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "template/table_parser_for_tests.h"

namespace hodomex {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("testdata")) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenPage : public testing::TestWithParam<std::string> {};

TEST_P(GoldenPage, ExpandsAsExpected) {
    const fs::path folder = fs::path("testdata") / GetParam();
    TableParser parser;
    parser.includeDirectory = folder.string();
    if (fs::exists(folder / "fields")) {
        std::string query = ReadAll(folder / "fields");
        while (!query.empty() && (query.back() == '\n' || query.back() == '\r')) query.pop_back();
        parser.fields.ParseInput(query);
    }
    const String mime = parser.LoadHooks((folder / "hooks").string());
    String file;
    ASSERT_EQ(CZLParser::FindTemplate(folder.string(), "template", file), 0) << "no template in " << folder;
    EXPECT_EQ(parser.Parse(file, mime), 1);

    const fs::path expectedPath = folder / "expected.html";
    if (getenv("HODOMEX_UPDATE_GOLDEN")) {
        std::ofstream(expectedPath, std::ios::binary) << parser.page;
        GTEST_SKIP() << "rewrote " << expectedPath;
    }
    ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath;
    EXPECT_EQ(parser.page, ReadAll(expectedPath));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenPage, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hodomex
