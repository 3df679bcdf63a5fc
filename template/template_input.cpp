#include "template/template_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "template/tag_text.h"

namespace hodomex {

namespace {

// Room of the first read: a usual template fits, so one read that comes
// back short meets the end.
constexpr size_t kFirstRead = 8192;

}  // namespace

TemplateInput::TemplateInput(std::string_view text) {
    Reserve(text.size(), 0);
    if (!text.empty()) memcpy(buffer_.get(), text.data(), text.size());
    size_ = text.size();
}

void TemplateInput::Reserve(size_t room, size_t kept) {
    if (room <= capacity_ && buffer_) return;
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    if (kept > 0) memcpy(grown.get(), buffer_.get(), kept);
    buffer_ = std::move(grown);
    capacity_ = room;
}

bool TemplateInput::Load(const char* path) {
    position_ = 0;
    atEnd_ = false;
    size_ = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Reserve(kFirstRead, 0);
    for (;;) {
        const ssize_t n = read(fd, buffer_.get() + size_, capacity_ - size_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_ += static_cast<size_t>(n);
        if (size_ < capacity_) break;
        Reserve(capacity_ * 2, size_);
    }
    close(fd);
    return true;
}

std::string_view TemplateInput::NextLine(size_t room) {
    const size_t left = size_ - position_;
    const char* start = buffer_.get() + position_;
    const size_t scan = left < room ? left : room;
    const void* newline = scan > 0 ? memchr(start, '\n', scan) : nullptr;
    if (newline) {
        const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - start);
        position_ += length + 1;
        return {start, length};
    }
    position_ += scan;
    // A line that fills the room is cut without looking at the next byte;
    // one that runs into the end of the text meets the end.
    if (scan < room) atEnd_ = true;
    return {start, scan};
}

bool TemplateInput::SkipBlanksEndsLine() {
    while (position_ < size_) {
        const char c = buffer_[position_];
        if (!IsBlank(c)) return false;
        ++position_;
        if (c == '\n') return true;
    }
    atEnd_ = true;
    return true;
}

}  // namespace hodomex
