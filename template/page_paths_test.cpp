#include "template/page_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace hodomex {
namespace {

struct PathsFixture {
    explicit PathsFixture(const char* langOpt) {
        if (langOpt) fields.ParseInput(String("LangOpt=") + langOpt);
    }
    ConfiguredProgram config;
    FormFields fields;
    // Declared last because it holds references to config and fields, which must be built before
    // it and outlive it.
    PagePaths paths{config, fields};
};

TEST(PagePaths, LanguageCodesChooseNumberAndDirectory) {
    struct Case {
        const char* langOpt;  // null: no LangOpt field
        int number;
        const char* directory;
    };
    const Case cases[] = {
        {nullptr, 1, "usen"}, {"fr", 2, "frfr"},  {"UKEN", 10, "gben"}, {"gben", 10, "gben"},
        {"SP", 5, "eses"},    {"xx", 1, "usen"},  {"dkda", 6, "dkda"},  {"NoNo", 8, "nono"},
    };
    // "xx" matches no code, so the number falls back to 1 and the path to "/srv/pages/usen"; "fr"
    // shows that lower case finds the FR row.
    for (const Case& c : cases) {
        PathsFixture fixture(c.langOpt);
        fixture.config.SetString("LanguagePath", "/srv/pages", "PARSER");
        EXPECT_EQ(fixture.paths.GetLanguageNumber(), c.number) << (c.langOpt ? c.langOpt : "(none)");
        EXPECT_TRUE(fixture.paths.HTMLPath().EqualsExactly(String("/srv/pages/") + c.directory))
            << fixture.paths.HTMLPath();
    }
}

// The program knows more languages than a site may have pages for: such a
// language is served from the default language's folder, when there is one.
TEST(PagePaths, ALanguageWithoutPagesFallsBackToTheDefault) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hodomex-languages-" + std::to_string(getpid()));
    for (const char* folder : {"usen", "frfr"}) std::filesystem::create_directories(root / folder);
    struct Case {
        const char* langOpt;
        const char* defaultLanguage;  // null: not set
        const char* directory;
    };
    const Case cases[] = {
        {"GBEN", nullptr, "usen"}, {"uken", nullptr, "usen"}, {"NLNL", nullptr, "usen"},
        {"fr", nullptr, "frfr"},   {"xx", nullptr, "usen"},   {"SESV", "FR", "frfr"},
        {"DKDA", "de", "usen"},  // the default has no pages either: the built-in one
        {"dede", "xx", "usen"},
    };
    for (const Case& c : cases) {
        PathsFixture fixture(c.langOpt);
        fixture.config.SetString("LanguagePath", root.string().c_str(), "PARSER");
        if (c.defaultLanguage) fixture.config.SetString("DefaultLanguage", c.defaultLanguage, "PARSER");
        EXPECT_EQ(fixture.paths.HTMLPath().str(), (root / c.directory).string()) << c.langOpt;
    }
    // A site without the default's folder keeps the language's own path
    // (and the page is then not found, as for any missing folder).
    std::filesystem::remove_all(root / "usen");
    PathsFixture fixture("nono");
    fixture.config.SetString("LanguagePath", root.string().c_str(), "PARSER");
    EXPECT_EQ(fixture.paths.HTMLPath().str(), (root / "nono").string());
    std::filesystem::remove_all(root);
}

TEST(PagePaths, TrailingSeparatorIsNotDoubled) {
    // Both separators count as an ending, so "/srv/pages/" becomes "/srv/pages/dede" with no
    // second slash.
    for (const char* root : {"/srv/pages/", "C:\\web\\lang\\"}) {
        PathsFixture fixture("de");
        fixture.config.SetString("LanguagePath", root, "PARSER");
        EXPECT_TRUE(fixture.paths.LanguagePath().EqualsExactly(String(root) + "dede")) << fixture.paths.LanguagePath();
    }
}

TEST(PagePaths, LanguagePathWinsOverHtmlPath) {
    PathsFixture fixture(nullptr);
    fixture.config.SetString("HTMLPath", "/srv/html", "PARSER");
    EXPECT_TRUE(fixture.paths.HTMLPath().EqualsExactly("/srv/html"));

    // The first fixture has already kept "/srv/html" and would go on answering it.
    PathsFixture both(nullptr);
    both.config.SetString("LanguagePath", "/srv/lang", "PARSER");
    both.config.SetString("HTMLPath", "/srv/html", "PARSER");
    EXPECT_TRUE(both.paths.HTMLPath().EqualsExactly("/srv/lang/usen"));

    PathsFixture neither(nullptr);
    EXPECT_TRUE(neither.paths.HTMLPath().IsEmpty());
}

TEST(PagePaths, SettingsAreKeptOnceRead) {
    PathsFixture fixture(nullptr);
    EXPECT_TRUE(fixture.paths.MimeType().IsEmpty());
    // An absent key is read again later; a value once read is kept.
    fixture.config.SetString("MimeType", "text/xml", "PARSER");
    fixture.config.SetString("PgmPath", "/cgi-bin/x", "PARSER");
    EXPECT_TRUE(fixture.paths.MimeType().EqualsExactly("text/xml"));
    EXPECT_TRUE(fixture.paths.PgmPath().EqualsExactly("/cgi-bin/x"));
    fixture.paths.Clear();
    // Clear() drops the kept copy but not the setting, so the same value is read again.
    EXPECT_TRUE(fixture.paths.PgmPath().EqualsExactly("/cgi-bin/x"));
}

}  // namespace
}  // namespace hodomex
