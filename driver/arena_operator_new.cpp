// The CGI program's operator new and delete: blocks come from the request
// arena while it has room (request_arena.h), else from the heap. Linked into
// the program that serves one request only; builds that check memory keep
// the library's own operators.
#include <cstdlib>
#include <new>

#include "driver/request_arena.h"

namespace {

void* HeapBlock(std::size_t size) {
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) {
    if (hodomex::RequestArena* arena = hodomex::RequestArena::Installed()) {
        if (void* block = arena->Allocate(size)) return block;
    }
    return HeapBlock(size);
}

void operator delete(void* block) noexcept {
    const hodomex::RequestArena* arena = hodomex::RequestArena::Installed();
    if (arena != nullptr && arena->Owns(block)) return;
    std::free(block);
}

void operator delete(void* block, std::size_t size) noexcept {
    hodomex::RequestArena* arena = hodomex::RequestArena::Installed();
    if (arena != nullptr && arena->Owns(block)) {
        arena->Release(block, size);
        return;
    }
    std::free(block);
}
