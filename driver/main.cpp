// The CGI entry point: one process serves one request.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "driver/memory_warmup.h"
#include "driver/request_arena.h"
#include "driver/trip_application.h"

namespace {

// Builds that check for leaks need every object torn down at the end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

[[noreturn]] void OutOfMemory() {
    fputs("***** Out of memory  ******\n", stdout);
    fflush(stdout);
    std::_Exit(1);
}

}  // namespace

int main() {
    if (!kLeakChecked) hodomex::StartRequestArena();
    hodomex::PrefaultHeap(hodomex::kStartHeapBytes);
    std::set_new_handler(OutOfMemory);
    // The page leaves in a few large writes rather than one per pipe-sized
    // piece; the buffer is flushed on every normal exit and by OutOfMemory.
    static char outputBuffer[65536];
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    auto application = std::make_unique<hodomex::TripApplication>();
    application->Run();
    if (!kLeakChecked) {
        // The request is answered, and the process ends with it: the kernel
        // takes back its memory and closes its sockets at once, where
        // destroying the trip's thousands of objects one by one would cost
        // a trip page about a twentieth of its instructions. The logs are
        // closed after every line; only the page is still buffered.
        fflush(stdout);
        std::_Exit(EXIT_SUCCESS);
    }
    return 0;
}
