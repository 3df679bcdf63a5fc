// The CGI entry point: one process serves one request.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "driver/trip_application.h"

namespace {

[[noreturn]] void OutOfMemory() {
    fputs("***** Out of memory  ******\n", stdout);
    fflush(stdout);
    std::_Exit(1);
}

}  // namespace

int main() {
    std::set_new_handler(OutOfMemory);
    auto application = std::make_unique<hodomex::TripApplication>();
    application->Run();
    return 0;
}
