// The error and debug logs. Each has one process-wide destination: "stderr",
// "stdout", or a file that is opened for appending and closed again for every
// message, so that many CGI processes can share one log file. Every line
// starts with a prefix naming the time, the program and the process.
#pragma once

#include "base/text_string.h"

namespace hodomex {

class ConfiguredProgram;

enum class LogKind { Error, Debug };

// A log message object; its two names are used only in the fallback prefix,
// written while no configuration is the prefix source.
class LogMessage {
public:
    explicit LogMessage(LogKind kind) : kind_(kind) {}
    LogKind Kind() const { return kind_; }

    String programName;
    String secondName;  // nothing sets it

private:
    LogKind kind_;
};

class ErrorLog : public LogMessage {
public:
    ErrorLog() : LogMessage(LogKind::Error) {}
};

class DebugLog : public LogMessage {
public:
    DebugLog() : LogMessage(LogKind::Debug) {}
};

// One line to the error log.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line to the log of the given object's kind.
void LogPrintf(const LogMessage& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces the destination of that kind of log with a copy of the name; an
// exactly equal name changes nothing. An empty name drops that log's messages.
void SetFile(const LogMessage& log, const String& name);
void SetLogFile(LogKind kind, const String& name);
const String& GetLogFile(LogKind kind);

// The configuration whose FormatLogPrefix starts every line; null for none.
void SetLogPrefixSource(const ConfiguredProgram* source);
const ConfiguredProgram* GetLogPrefixSource();

// Program name used in the fallback prefix of error lines.
void SetErrorLogProgramName(const String& name);

// Back to the start state: errors to "stderr", no debug log, no prefix
// source. A long-lived process calls this between requests.
void ResetLogs();

}  // namespace hodomex
