#include "base/configured_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/socket_library.h"
#include "base/whole_file.h"

namespace hodomex {

namespace {

constexpr int kMaxIniLine = 1023;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeadingBlanks(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return text.substr(begin);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The next line of `text` from `at`: up to kMaxIniLine characters or to
// the next line feed, which is consumed. As in a text-mode read, a carriage
// return right before a line feed ends the line with it; any other carriage
// return is text. False at the end of the text.
bool NextIniLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const size_t limit = std::min(text.size(), at + static_cast<size_t>(kMaxIniLine));
    const void* found = memchr(text.data() + at, '\n', limit - at);
    size_t end = limit;
    size_t next = limit;  // a line cut at the length limit leaves its line end for the next call
    if (found) {
        const size_t newline = static_cast<size_t>(static_cast<const char*>(found) - text.data());
        end = newline > at && text[newline - 1] == '\r' ? newline - 1 : newline;
        next = newline + 1;
    } else if (limit < text.size() && limit > at && text[limit] == '\n' && text[limit - 1] == '\r') {
        // The carriage return fits, its line feed lies just past the limit.
        end = limit - 1;
        next = limit + 1;
    }
    line = text.substr(at, end - at);
    at = next;
    return true;
}

// The value part of a setting, given without its leading blanks: a quoted
// value ends at the closing quote, an unquoted one before its first ';'.
std::string_view SettingValue(std::string_view value) {
    if (!value.empty() && value[0] == '"') {
        value.remove_prefix(1);
        value = TrimLeadingBlanks(value.substr(0, value.find('"')));
    } else {
        value = value.substr(0, value.find(';'));
    }
    return TrimTrailingBlanks(value);
}

}  // namespace

uint32_t ProgramFrame::GetProcessId() const {
    if (processId_ == 0) processId_ = static_cast<uint32_t>(getpid());
    return processId_;
}

ConfiguredProgram::ConfiguredProgram() { SocketLibrary::Startup(); }

ConfiguredProgram::~ConfiguredProgram() {
    SocketLibrary::Cleanup();
    if (GetLogPrefixSource() == this) SetLogPrefixSource(nullptr);
}

int ConfiguredProgram::Start(const char* programName) {
    SetProgramName(programName ? programName : "");
    LoadConfig();
    SetLogPrefixSource(this);
    SetErrorLogProgramName(GetProgramName());
    if (!errorLogName_.IsEmpty()) SetLogFile(LogKind::Error, errorLogName_);
    if (!debugLogName_.IsEmpty()) SetLogFile(LogKind::Debug, debugLogName_);
    return 0;
}

void ConfiguredProgram::LoadConfig() {
    if (configFileName_.IsEmpty()) {
        const String candidate = GetProgramName() + ".ini";
        if (FILE* file = fopen(candidate.c_str(), "r")) {
            fclose(file);
            configFileName_ = candidate;
        }
    }
    if (!configFileName_.IsEmpty()) ReadIniFile(configFileName_);

    String secondary;
    GetString("SecondaryIniFile", secondary, "GENERAL");
    if (!secondary.IsEmpty()) ReadIniFile(secondary);

    GetString("ErrorFile", errorLogName_, "GENERAL");
    GetString("DebugFile", debugLogName_, "GENERAL");
}

int ConfiguredProgram::ReadIniFile(const String& fileName) {
    FileBytes bytes;
    if (!bytes.Load(fileName.c_str())) return 1;
    // The settings are views of the text, which the store holds from here on.
    const std::string_view text = settings_.Hold(std::move(bytes));
    std::string_view section;
    // The number of the section being read, looked up at its first setting.
    size_t sectionNumber = 0;
    bool sectionKnown = false;
    std::string_view raw;
    for (size_t at = 0; NextIniLine(text, at, raw);) {
        const std::string_view line = TrimTrailingBlanks(TrimLeadingBlanks(raw));
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::string_view name = line.substr(1, line.find(']') - 1);
            if (!name.empty()) {
                section = name;
                sectionKnown = false;
            }
            continue;
        }
        if (!IsAsciiAlnum(line[0])) {
            LogError("invalid ini line: '%s'", std::string(line).c_str());
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals + 1 == line.size()) continue;
        if (!sectionKnown) {
            sectionNumber = settings_.Section(section);
            sectionKnown = true;
        }
        // A key stored again is hidden by the first one: the first value wins.
        settings_.Add(sectionNumber, TrimTrailingBlanks(line.substr(0, equals)),
                      SettingValue(TrimLeadingBlanks(line.substr(equals + 1))));
    }
    return 0;
}

bool ConfiguredProgram::GetString(const char* key, String& value, const char* section) const {
    const std::optional<std::string_view> found = GetStringView(key, section);
    if (!found) return false;
    value.str().assign(*found);
    return true;
}

std::optional<std::string_view> ConfiguredProgram::GetStringView(const char* key, const char* section) const {
    const std::string_view* found = settings_.Find(section ? section : "", key ? key : "");
    if (!found) return std::nullopt;
    return *found;
}

namespace {

// atoi of the text (which need not end in a zero byte): blanks, a sign and
// decimal digits, the value as strtol gives it (saturated to 64 bits) cut
// to 32 bits. Settings are read as numbers by the dozen per request.
int32_t AtoiOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    constexpr uint64_t kLimit = uint64_t{1} << 63;  // the magnitude of the least long
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past the limit the value saturates, whatever digits follow.
        magnitude = magnitude > kLimit / 10 ? kLimit + 1 : magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    int64_t value = 0;
    if (negative) {
        value = magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    } else {
        value = magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
    }
    return static_cast<int32_t>(value);
}

}  // namespace

bool ConfiguredProgram::GetInt(const char* key, int32_t& value, const char* section) const {
    const std::optional<std::string_view> found = GetStringView(key, section);
    if (!found) return false;
    value = AtoiOf(*found);
    return true;
}

bool ConfiguredProgram::GetShort(const char* key, int16_t& value, const char* section) const {
    const std::optional<std::string_view> found = GetStringView(key, section);
    if (!found) return false;
    value = static_cast<int16_t>(AtoiOf(*found));
    return true;
}

bool ConfiguredProgram::GetBool(const char* key, const char* section) const {
    int32_t value = 0;
    return GetInt(key, value, section) && value != 0;
}

void ConfiguredProgram::SetString(const char* key, const char* value, const char* section) {
    const std::string_view sectionName = section ? section : "";
    const std::string_view keyName = key ? key : "";
    if (settings_.Find(sectionName, keyName)) return;  // the first value stored wins
    // The store holds one copy of the three texts, which the caller's may not outlive.
    std::string texts(sectionName);
    texts.append(keyName).append(value ? value : "");
    const std::string_view held = settings_.Hold(texts);
    settings_.Add(settings_.Section(held.substr(0, sectionName.size())), held.substr(sectionName.size(), keyName.size()),
                  held.substr(sectionName.size() + keyName.size()));
}

void ConfiguredProgram::SetStrings(const char* section, std::initializer_list<Setting> settings) {
    const std::string_view sectionName = section ? section : "";
    // One held text for all: the section name, then each key and its value
    // (those of keys that are present already too, which are not added).
    std::string texts(sectionName);
    for (const Setting& setting : settings) texts.append(setting.key ? setting.key : "").append(setting.value);
    std::string_view held = settings_.Hold(texts);
    const std::string_view heldSection = held.substr(0, sectionName.size());
    held.remove_prefix(sectionName.size());
    size_t number = 0;
    bool haveSection = false;
    for (const Setting& setting : settings) {
        const std::string_view key = held.substr(0, setting.key ? strlen(setting.key) : 0);
        const std::string_view value = held.substr(key.size(), setting.value.size());
        held.remove_prefix(key.size() + value.size());
        // As SetString: the first value stored wins, also within the list.
        if (settings_.Find(sectionName, key)) continue;
        if (!haveSection) {
            number = settings_.Section(heldSection);
            haveSection = true;
        }
        settings_.Add(number, key, value);
    }
}

void ConfiguredProgram::SetInt(const char* key, int32_t value, const char* section) {
    SetString(key, std::to_string(value).c_str(), section);
}

void ConfiguredProgram::SetShort(const char* key, int16_t value, const char* section) {
    SetString(key, std::to_string(value).c_str(), section);
}

void ConfiguredProgram::FormatLogPrefix(String& prefix) const {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    prefix.Format("%02d:%02d:%02d %02d/%02d/%04d %s:%s %5d ", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, "", GetProgramName().c_str(),
                  static_cast<int>(GetProcessId()));
}

}  // namespace hodomex
