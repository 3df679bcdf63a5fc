// Bump allocation for a process that serves one request and then ends.
//
// Such a process frees nearly nothing before it exits, and the allocator's
// bookkeeping (finding a bin, splitting the top chunk, the first use of
// every size class) is a tenth of a trip page's instructions. The CGI
// program hands every `operator new` to a RequestArena (arena_operator_new.cpp,
// linked into that program only): a block is the next aligned piece of one
// static room, and a block given back is reused only when it was the last
// one handed out or is large (a connection's or a file's buffers, which the
// next connection or file takes again, still in the cache). When the room
// is used up, allocation falls back to the heap. A process that serves many
// requests must not install it, since small blocks given back are never
// reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace hodomex {

class RequestArena {
public:
    // Every block starts at a multiple of this, as operator new promises.
    static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // Hands out room from [begin, begin + size), which the caller owns and
    // keeps for the arena's life.
    RequestArena(void* begin, std::size_t size);
    RequestArena(const RequestArena&) = delete;
    RequestArena& operator=(const RequestArena&) = delete;

    // The next aligned block of `size` bytes (at least one), or nullptr when
    // the room is used up.
    void* Allocate(std::size_t size) noexcept {
        const std::size_t rounded = Rounded(size);
        if (rounded >= kReusedBytes && largeFree_ != nullptr) {
            if (void* block = TakeLargeFree(rounded)) return block;
        }
        if (rounded > end_ - top_ || rounded == 0) return nullptr;
        void* block = reinterpret_cast<void*>(top_);
        top_ += rounded;
        return block;
    }
    bool Owns(const void* block) const noexcept {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        return at >= begin_ && at < end_;
    }
    // Takes a block of this arena back. Its room is used again when it is
    // the last block handed out, or when it is large (the buffers of a
    // connection or a file, which the next one needs again); small blocks
    // given back elsewhere stay unused.
    void Release(void* block, std::size_t size) noexcept {
        const std::size_t rounded = Rounded(size);
        if (reinterpret_cast<std::uintptr_t>(block) + rounded == top_) {
            top_ = reinterpret_cast<std::uintptr_t>(block);
        } else if (rounded >= kReusedBytes) {
            largeFree_ = new (block) FreeBlock{largeFree_, rounded};
        }
    }
    // Maps the next `bytes` of room ahead of use (see memory_warmup.h).
    void Populate(std::size_t bytes) const noexcept;
    std::size_t Used() const noexcept { return top_ - begin_; }

    // The arena the program's operator new uses, if one is installed.
    static RequestArena* Installed() noexcept { return installed_; }
    static void Install(RequestArena* arena) noexcept { installed_ = arena; }

private:
    // Blocks of at least this size that are given back are handed out again.
    static constexpr std::size_t kReusedBytes = 2048;
    // A large block given back, which holds its own link and size.
    struct FreeBlock {
        FreeBlock* next;
        std::size_t size;
    };
    // The first large block given back that holds `size` bytes, taken out of
    // the list whole, or nullptr.
    void* TakeLargeFree(std::size_t size) noexcept;

    // Zero when `size` is so large that rounding up wraps.
    static std::size_t Rounded(std::size_t size) noexcept {
        return size == 0 ? kAlignment : (size + kAlignment - 1) & ~(kAlignment - 1);
    }

    std::uintptr_t begin_;
    std::uintptr_t top_;
    std::uintptr_t end_;
    FreeBlock* largeFree_ = nullptr;
    static inline RequestArena* installed_ = nullptr;
};

// The room of the program's request arena: a trip page of 50 maneuvers
// takes about 200 KiB; a larger request goes on in the heap when it is used
// up.
constexpr std::size_t kRequestArenaBytes = 1024 * 1024;

// Installs an arena over static room of kRequestArenaBytes for the rest of
// the process (pages are mapped as they are first touched, or ahead by
// Populate), and answers it.
RequestArena* StartRequestArena() noexcept;

}  // namespace hodomex
