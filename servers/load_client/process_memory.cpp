#include "servers/load_client/process_memory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hodomex {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<ProcessMemory> ParseSmapsRollup(std::string_view text) {
    ProcessMemory memory;
    int64_t shared_clean = 0, shared_dirty = 0;
    bool has_rss = false;
    const struct {
        std::string_view name;
        int64_t* value;
    } fields[] = {{"Rss:", &memory.rss_kb},
                  {"Pss:", &memory.pss_kb},
                  {"Shared_Clean:", &shared_clean},
                  {"Shared_Dirty:", &shared_dirty},
                  {"Private_Clean:", &memory.private_clean_kb},
                  {"Private_Dirty:", &memory.private_dirty_kb},
                  {"Anonymous:", &memory.anonymous_kb}};
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        for (const auto& field : fields) {
            if (line.substr(0, field.name.size()) != field.name) continue;
            *field.value = std::strtoll(std::string(line.substr(field.name.size())).c_str(), nullptr, 10);
            if (field.value == &memory.rss_kb) has_rss = true;
        }
    }
    if (!has_rss) return std::nullopt;
    memory.shared_kb = shared_clean + shared_dirty;
    return memory;
}

std::optional<ProcessMemory> ReadProcessMemory(pid_t pid) {
    return ParseSmapsRollup(FileText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
}

std::string ProcessName(pid_t pid) {
    std::string name = FileText("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

}  // namespace hodomex
