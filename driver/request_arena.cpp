#include "driver/request_arena.h"

#include "driver/memory_warmup.h"

namespace hodomex {

RequestArena::RequestArena(void* begin, std::size_t size)
    : begin_(reinterpret_cast<std::uintptr_t>(begin)), top_(begin_), end_(begin_ + size) {
    // Blocks start aligned however the room does.
    const std::uintptr_t aligned = (begin_ + kAlignment - 1) & ~(kAlignment - 1);
    top_ = aligned < end_ ? aligned : end_;
}

void* RequestArena::TakeLargeFree(std::size_t size) noexcept {
    for (FreeBlock** link = &largeFree_; *link != nullptr; link = &(*link)->next) {
        FreeBlock* const block = *link;
        if (block->size >= size) {
            *link = block->next;
            return block;
        }
    }
    return nullptr;
}

void RequestArena::Populate(std::size_t bytes) const noexcept {
    const std::uintptr_t to = bytes < end_ - top_ ? top_ + bytes : end_;
    PopulateForWriting(top_, to);
}

RequestArena* StartRequestArena() noexcept {
    // Static room: it lies beside the program's other data, where the
    // process has its page tables already, and costs no system call; pages
    // it never touches take no memory.
    alignas(RequestArena::kAlignment) static unsigned char room[kRequestArenaBytes];
    // Never destroyed: blocks stay in use until the process ends.
    static RequestArena arena(room, sizeof room);
    RequestArena::Install(&arena);
    return &arena;
}

}  // namespace hodomex
