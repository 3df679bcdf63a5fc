// The configuration object: a program identity (ProgramFrame) plus the
// settings store read from INI files, with typed getters by section and key.
//
// INI syntax, as ReadIniFile accepts it:
//   - lines of at most 1023 characters (longer ones are taken in pieces);
//     spaces and tabs at both ends are dropped;
//   - empty lines and lines starting with ';' are comments;
//   - "[name]" opens a section (blanks inside the brackets are part of it);
//   - "key = value" sets a key when the line starts with a letter or digit;
//     a value may be quoted ("..."), otherwise it ends before a ';';
//   - anything else is reported as "invalid ini line: '%s'".
// The first value stored for a key wins, also across the secondary file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "base/settings_store.h"
#include "base/text_string.h"

namespace hodomex {

class ProgramFrame {
public:
    virtual ~ProgramFrame() = default;

    const String& GetProgramName() const { return programName_; }
    // The operating system's process id, asked once and cached.
    uint32_t GetProcessId() const;

protected:
    void SetProgramName(const String& name) { programName_ = name; }

private:
    String programName_;
    mutable uint32_t processId_ = 0;
};

class ConfiguredProgram : public ProgramFrame {
public:
    ConfiguredProgram();
    ~ConfiguredProgram() override;
    ConfiguredProgram(const ConfiguredProgram&) = delete;
    ConfiguredProgram& operator=(const ConfiguredProgram&) = delete;

    void SetConfigFileName(const String& name) { configFileName_ = name; }
    const String& GetConfigFileName() const { return configFileName_; }

    // Sets the program name, loads the configuration and makes this object
    // the log prefix source with its log destinations. Answers 0.
    virtual int Start(const char* programName);

    // A getter that finds nothing leaves `value` untouched. A null or empty
    // section means the unnamed section before the first header.
    bool GetString(const char* key, String& value, const char* section) const;
    // The stored value itself, valid for as long as this object lives, or
    // nullopt: for callers that only read it, without a copy.
    std::optional<std::string_view> GetStringView(const char* key, const char* section) const;
    bool GetInt(const char* key, int32_t& value, const char* section) const;
    bool GetShort(const char* key, int16_t& value, const char* section) const;
    bool GetBool(const char* key, const char* section) const;

    // Store a value unless the key is already present.
    void SetString(const char* key, const char* value, const char* section);
    void SetInt(const char* key, int32_t value, const char* section);
    void SetShort(const char* key, int16_t value, const char* section);
    // The same for several keys of one section in turn, whose texts are held
    // in one piece (a service copies a connection's five settings at once).
    struct Setting {
        const char* key;
        std::string_view value;
    };
    void SetStrings(const char* section, std::initializer_list<Setting> settings);

    // "%02d:%02d:%02d %02d/%02d/%04d %s:%s %5d " with local time and date
    // (month first), the instance name (empty), program name and process id.
    virtual void FormatLogPrefix(String& prefix) const;

    // Reads one INI file into the store; answers 0, or 1 when the file
    // cannot be opened (then nothing is read).
    int ReadIniFile(const String& fileName);

    const String& GetErrorLogName() const { return errorLogName_; }
    const String& GetDebugLogName() const { return debugLogName_; }

private:
    void LoadConfig();

    String configFileName_;
    String errorLogName_;
    String debugLogName_;
    String defaultSection_ = "GENERAL";
    SettingsStore settings_;
};

}  // namespace hodomex
