// The program's entry point. Started by a web server as a CGI, the process
// serves one request and ends; started as a FastCGI responder, it serves one
// request after another, each with a fresh application object and the
// process-wide objects reset in between, so that every page is the one a
// fresh CGI process would write (fastcgi/responder.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/kept_files.h"
#include "driver/guarded_request.h"
#include "driver/memory_warmup.h"
#include "driver/request_arena.h"
#include "driver/trip_application.h"
#include "fastcgi/responder.h"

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

// The page leaves in a few large writes rather than one per pipe-sized piece.
constexpr std::size_t kPageBufferBytes = 65536;

// The out-of-memory text goes to the request in hand; a responder then ends
// that request and exits, and the web server starts another.
[[noreturn]] void OutOfMemory() {
    fputs("***** Out of memory  ******\n", stdout);
    fflush(stdout);
    hodomex::FinishFastCgiRequestInHand(1);
    std::_Exit(1);
}

std::unique_ptr<hodomex::TripApplication> MakeApplication() { return std::make_unique<hodomex::TripApplication>(); }

// A CGI process touches nearly all of its memory once, and mapping it ahead
// in one call pays (memory_warmup.h): the heap of the entry form at the
// start, and a planned trip's route, maps, POIs and page (about 160 KiB for
// 50 maneuvers and 10 POIs) once the request is known to plan one. Each
// saves a few per cent of its page's time; mapping the trip's share at the
// start would cost the entry form more than that.
std::unique_ptr<hodomex::TripApplication> MakeWarmedApplication() {
    hodomex::PrefaultHeap(hodomex::kStartHeapBytes);
    auto application = MakeApplication();
    application->SetBeforePlanning([] { hodomex::PrefaultHeap(hodomex::kTripHeapBytes); });
    return application;
}

// A responder lives for many requests: it keeps the C library's allocator,
// which reuses what a request gives back, and maps nothing ahead, so that no
// request changes the allocator's settings for the next. It keeps the INI
// files, dictionaries and templates it reads, as long as they stay the same
// files (kept_files.h).
int ServeAsResponder() {
    hodomex::KeepFilesBetweenRequests(true);
    return hodomex::ServeFastCgiRequests([] { return hodomex::AnswerResponderRequest(MakeApplication); },
                                         kPageBufferBytes);
}

int ServeAsCgi() {
    if (!kLeakChecked) hodomex::StartRequestArena();
    // The buffer is flushed on every normal exit and by OutOfMemory.
    static char outputBuffer[kPageBufferBytes];
    setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    std::unique_ptr<hodomex::TripApplication> application = hodomex::ServeGuarded(MakeWarmedApplication);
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

}  // namespace

int main() {
    std::set_new_handler(OutOfMemory);
    if (hodomex::StartedAsFastCgiResponder()) return ServeAsResponder();
    return ServeAsCgi();
}
