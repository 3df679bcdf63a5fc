/*
 * Works out the directories that pages are served from: the request's language field gives a
 * number, the number a directory name, and that is joined to the configured root and checked on
 * disk. Without a language root, the plain HTML path from the configuration is used. Results are
 * kept in members, where an empty string means "not known yet", until Clear empties them.
 */
#include "template/page_paths.h"

#include <sys/stat.h>

#include <array>
#include <string>
#include <utility>

namespace hodomex {

namespace {

struct Language {
    const char* code;
    int number;
    const char* directory;
};

// Several codes may share a number, as ES, ESES and SP share 5. Rows with the same number also
// name the same directory, and no row may use 0, which stands for "no such code".
constexpr std::array<Language, 17> kLanguages{{
    {"EN", 1, "usen"},   {"USEN", 1, "usen"}, {"FR", 2, "frfr"},   {"FRFR", 2, "frfr"},
    {"DE", 3, "dede"},   {"DEDE", 3, "dede"}, {"IT", 4, "itit"},   {"ITIT", 4, "itit"},
    {"ES", 5, "eses"},   {"ESES", 5, "eses"}, {"SP", 5, "eses"},   {"GBEN", 10, "gben"},
    {"UKEN", 10, "gben"}, {"DKDA", 6, "dkda"}, {"NLNL", 7, "nlnl"}, {"SESV", 9, "sesv"},
    {"NONO", 8, "nono"},
}};

constexpr const char* kDefaultLanguage = "usen";

// A path that stat cannot read counts as no directory; a symbolic link to a directory counts as
// one.
bool IsDirectory(const String& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int LanguageNumberOfCode(const String& code) {
    for (const Language& language : kLanguages) {
        if (code == language.code) return language.number;
    }
    return 0;
}

// An unknown number, 0 included, gives an empty string and not a null pointer, so callers test the
// first character.
const char* LanguageDirectory(int number) {
    const char* directory = "";
    for (const Language& language : kLanguages) {  // the last row with the number wins
        if (language.number == number) directory = language.directory;
    }
    return directory;
}

String JoinPath(const String& directory, const String& name) {
    // An empty directory adds no slash, which would turn a relative name into one under the root;
    // this also lets back() below rely on a non-empty string.
    if (directory.IsEmpty()) return name;
    // Made in one piece, with room for an extension (FindTemplate adds one).
    constexpr size_t kExtensionRoom = 5;
    const std::string& front = directory.str();
    const bool separated = front.back() == '/' || front.back() == '\\';
    std::string path;
    path.reserve(front.size() + 1 + name.str().size() + kExtensionRoom);
    path.append(front);
    if (!separated) path += '/';
    path.append(name.str());
    return String(std::move(path));
}

int PagePaths::GetLanguageNumber() const {
    String code;
    fields_.GetField("LangOpt", code);
    if (const int number = LanguageNumberOfCode(code)) return number;
    // The answer is 1 whether or not this lookup finds a row, as usen has that number too.
    const int fallback = LanguageNumberOfCode(kDefaultLanguage);
    return fallback ? fallback : 1;
}

const String& PagePaths::LanguagePath() {
    if (!languagePath_.IsEmpty()) return languagePath_;
    String root;
    // Without a root nothing is kept, so the next call asks the configuration again.
    if (!config_.GetString("LanguagePath", root, "PARSER") || root.IsEmpty()) return languagePath_;
    const char* directory = LanguageDirectory(GetLanguageNumber());
    languagePath_ = JoinPath(root, *directory ? directory : kDefaultLanguage);
    // A language the program knows but the site has no pages for is served
    // in the site's default language (DefaultLanguage, a code of the
    // language table), else in "usen", whichever first has pages.
    if (!IsDirectory(languagePath_)) {
        String code;
        config_.GetString("DefaultLanguage", code, "PARSER");
        // With FR requested, no frfr directory and DE as the site's default, dede is tried, then
        // usen. If neither exists, the path of the requested language stays.
        for (const char* fallback : {LanguageDirectory(LanguageNumberOfCode(code)), kDefaultLanguage}) {
            if (!*fallback) continue;
            String defaultPath = JoinPath(root, fallback);
            if (IsDirectory(defaultPath)) {
                languagePath_ = std::move(defaultPath);
                break;
            }
        }
    }
    return languagePath_;
}

const String& PagePaths::HTMLPath() {
    if (!htmlPath_.IsEmpty()) return htmlPath_;
    // The language path wins over the HTMLPath setting, which is read only when there is no
    // language path.
    if (!LanguagePath().IsEmpty()) {
        htmlPath_ = LanguagePath();
    } else {
        config_.GetString("HTMLPath", htmlPath_, "PARSER");
    }
    return htmlPath_;
}

const String& PagePaths::ReadKept(const char* key, String& kept) {
    if (kept.IsEmpty()) config_.GetString(key, kept, "PARSER");
    return kept;
}

// htmlPath_ may be a copy of languagePath_, so both must go together. Until this runs, a changed
// LangOpt has no effect on a path already kept.
void PagePaths::Clear() {
    for (String* kept : {&languagePath_, &htmlPath_, &pgmPath_, &imagePath_, &mimeType_, &borvelPath_}) {
        *kept = String();
    }
}

}  // namespace hodomex
