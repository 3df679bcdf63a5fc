#include "driver/request_arena.h"

#include <sys/mman.h>

#include <new>

#include "driver/memory_warmup.h"

namespace hodomex {

RequestArena::RequestArena(void* begin, std::size_t size)
    : begin_(reinterpret_cast<std::uintptr_t>(begin)), top_(begin_), end_(begin_ + size) {
    // Blocks start aligned however the room does.
    const std::uintptr_t aligned = (begin_ + kAlignment - 1) & ~(kAlignment - 1);
    top_ = aligned < end_ ? aligned : end_;
}

void RequestArena::Populate(std::size_t bytes) const noexcept {
    const std::uintptr_t to = bytes < end_ - top_ ? top_ + bytes : end_;
    PopulateForWriting(top_, to);
}

RequestArena* StartRequestArena(std::size_t bytes) noexcept {
    void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return nullptr;
    // Never destroyed: blocks stay in use until the process ends.
    alignas(RequestArena) static unsigned char place[sizeof(RequestArena)];
    auto* arena = new (place) RequestArena(room, bytes);
    RequestArena::Install(arena);
    return arena;
}

}  // namespace hodomex
