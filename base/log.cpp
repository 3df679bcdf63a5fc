/*
 * Writes printf-style messages to the process-wide error and debug logs. LogError and LogPrintf
 * hand their arguments to WriteLine, which finds the destination for the log's kind, puts a prefix
 * in front and writes the finished line. The prefix comes from the configuration set as its
 * source, or else from the local time and the log object's two names. The setters change the
 * shared state under the lock that WriteLine holds.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "base/configured_program.h"

namespace hodomex {

namespace {

struct LogState {
    String errorFile = "stderr";
    String debugFile;
    const ConfiguredProgram* prefixSource = nullptr;
    ErrorLog errorLog;
    DebugLog debugLog;
};

// Built on first use, so a message logged during static initialisation already finds a complete
// state.
LogState& State() {
    static LogState state;
    return state;
}

// Our servers log from many threads at once: every access to the log state
// and every line's write holds this lock, so lines never interleave and a
// destination never changes under a writer.
std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

String& Destination(LogKind kind) {
    return kind == LogKind::Error ? State().errorFile : State().debugFile;
}

String FallbackPrefix(const LogMessage& log) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const String names = log.secondName + ":" + log.programName;
    String prefix;
    // The precision cuts the joined names, colon included, to 15 characters. tm_mon counts from 0
    // and tm_year from 1900, hence the additions.
    prefix.Format("%02d:%02d:%02d %02d/%02d/%04d %-.15s> ", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, names.c_str());
    return prefix;
}

void WriteLine(const LogMessage& log, const char* format, va_list args) {
    std::lock_guard<std::mutex> guard(StateLock());
    const String& destination = Destination(log.Kind());
    if (destination.IsEmpty()) return;

    String prefix;
    if (const ConfiguredProgram* source = State().prefixSource) {
        // This runs with the lock held, and the mutex is not recursive: FormatLogPrefix must not
        // log or call a setter of this log.
        source->FormatLogPrefix(prefix);
    } else {
        prefix = FallbackPrefix(log);
    }
    // Format the whole line first so that it reaches the file in one write.
    char message[4096];
    // Longer messages are cut to 4095 characters; the newline is added afterwards, so a cut line
    // still ends properly.
    vsnprintf(message, sizeof message, format, args);
    std::string line = prefix.str();
    line += message;
    line += '\n';

    const std::string& name = destination.str();
    if (name == "stderr" || name == "stdout") {
        FILE* stream = name == "stderr" ? stderr : stdout;
        fwrite(line.data(), 1, line.size(), stream);
        fflush(stream);
        return;
    }
    FILE* file = fopen(name.c_str(), "a");
    if (!file) return;  // a log that cannot be written loses the message
    fwrite(line.data(), 1, line.size(), file);
    fclose(file);
}

}  // namespace

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(State().errorLog, format, args);
    va_end(args);
}

void LogPrintf(const LogMessage& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLine(log, format, args);
    va_end(args);
}

void SetLogFile(LogKind kind, const String& name) {
    std::lock_guard<std::mutex> guard(StateLock());
    String& destination = Destination(kind);
    if (destination.EqualsExactly(name)) return;
    destination = name;
}

void SetFile(const LogMessage& log, const String& name) { SetLogFile(log.Kind(), name); }

const String& GetLogFile(LogKind kind) { return Destination(kind); }

void SetLogPrefixSource(const ConfiguredProgram* source) {
    std::lock_guard<std::mutex> guard(StateLock());
    // Only the pointer is kept, so the source must be replaced or cleared before that
    // configuration is destroyed.
    State().prefixSource = source;
}

const ConfiguredProgram* GetLogPrefixSource() {
    std::lock_guard<std::mutex> guard(StateLock());
    return State().prefixSource;
}

void SetErrorLogProgramName(const String& name) {
    std::lock_guard<std::mutex> guard(StateLock());
    State().errorLog.programName = name;
}

void ResetLogs() {
    std::lock_guard<std::mutex> guard(StateLock());
    // This also clears the program name. The mutex lives outside LogState, so it can stay locked
    // while the state is replaced.
    State() = LogState();
}

}  // namespace hodomex
