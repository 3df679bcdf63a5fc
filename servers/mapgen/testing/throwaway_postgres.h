// Test helper: a PostgreSQL server of its own for one test program, in a
// scratch folder, reachable only on a Unix socket there. initdb refuses to
// run as root, so a root process runs the server tools as user postgres.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace hodomex {

class ThrowawayPostgres {
public:
    // Null with the reason when the server tools are not installed
    // (`missing` is then true) or the server did not start.
    static std::unique_ptr<ThrowawayPostgres> Start(std::string& reason, bool& missing);
    ~ThrowawayPostgres();
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    // libpq keywords for the server's socket folder.
    std::string Connection() const;

private:
    ThrowawayPostgres() = default;
    std::filesystem::path bin_;
    std::filesystem::path dir_;
    bool started_ = false;
};

}  // namespace hodomex
