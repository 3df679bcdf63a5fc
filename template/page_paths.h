// Where pages, images and the program live, and which language the page is
// in. Settings come from section PARSER; each path is read on first use and
// kept for the request.
#pragma once

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

class PagePaths {
public:
    PagePaths(const ConfiguredProgram& config, const FormFields& fields) : config_(config), fields_(fields) {}

    // LanguagePath followed by the directory of the request's language;
    // empty when LanguagePath is not set. When that directory does not
    // exist, the directory of the site's default language (DefaultLanguage
    // of section PARSER), else of "usen", is used, whichever exists.
    const String& LanguagePath();
    // The page directory for templates, includes and the dictionary.
    const String& HTMLPath();
    const String& PgmPath() { return ReadKept("PgmPath", pgmPath_); }
    const String& ImagePath() { return ReadKept("ImagePath", imagePath_); }
    const String& MimeType() { return ReadKept("MimeType", mimeType_); }
    const String& BorvelPath() { return ReadKept("BorvelPath", borvelPath_); }

    // The language number of the request's LangOpt (1 when unknown).
    int GetLanguageNumber() const;

    // Forget the kept values (the next request starts afresh).
    void Clear();

private:
    const String& ReadKept(const char* key, String& kept);

    const ConfiguredProgram& config_;
    const FormFields& fields_;
    String languagePath_;
    String htmlPath_;
    String pgmPath_;
    String imagePath_;
    String mimeType_;
    String borvelPath_;
};

// Language code (EN, FRFR, SP, ...) to language number; 0 when unknown.
int LanguageNumberOfCode(const String& code);
// Language number to page directory name ("usen", "frfr", ...); empty when none.
const char* LanguageDirectory(int number);

// Joins a directory and a name with '/', unless the directory already ends
// in '/' or '\'.
String JoinPath(const String& directory, const String& name);

}  // namespace hodomex
