/*
 * Holds copies of file contents in one process-wide store and hands them out while the file on
 * disk keeps the same identity. LoadKeptFile takes the file's status first, then uses a matching
 * copy, or drops an outdated one, reads the file and perhaps keeps the new bytes. The store has no
 * lock, so calls must not overlap between threads.
 */
#include "base/kept_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>

#include "base/whole_file.h"

namespace hodomex {

namespace {

struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;

    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct KeptFile {
    Identity identity;
    std::string bytes;
};

struct Keeping {
    bool on = false;
    // A file that changed this recently may change again within the
    // clock's resolution without its times showing it.
    long settledMilliseconds = 2000;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, KeptFile, std::less<>> files;
    // Sum of the sizes of all kept copies; it must change together with `files`, or the kKeptBytes
    // limit drifts.
    std::size_t bytes = 0;
};

Keeping& State() {
    static Keeping keeping;
    return keeping;
}

Identity IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

long long Milliseconds(const timespec& at) { return at.tv_sec * 1000LL + at.tv_nsec / 1000000; }

bool Settled(const Identity& identity, long settledMilliseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The later time counts, so setting the modification time back does not make a freshly changed
    // file look settled.
    const long long latest = std::max(Milliseconds(identity.changed), Milliseconds(identity.modified));
    return Milliseconds(now) - latest >= settledMilliseconds;
}

void Forget(Keeping& keeping, std::map<std::string, KeptFile, std::less<>>::iterator at) {
    // Must precede the erase, which invalidates `at`.
    keeping.bytes -= at->second.bytes.size();
    keeping.files.erase(at);
}

}  // namespace

void KeepFilesBetweenRequests(bool on, long settledMilliseconds) {
    // Copies already kept stay in the store when keeping is turned off.
    State().on = on;
    State().settledMilliseconds = settledMilliseconds;
}

bool KeepingFiles() { return State().on; }

void DropKeptFiles() {
    State().files.clear();
    State().bytes = 0;
}

std::size_t KeptFileCount() { return State().files.size(); }

bool LoadKeptFile(const char* path, FileBytes& bytes) {
    Keeping& keeping = State();
    struct stat status {};
    // Anything but a regular file (or a file that is not there) is read as
    // Load reads it, never kept.
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return bytes.LoadFile(path);
    // Taken before the read: if the file changes in between, the copy carries the old identity and
    // the next call rejects it.
    const Identity identity = IdentityOf(status);
    const auto kept = keeping.files.find(std::string_view(path));
    if (kept != keeping.files.end()) {
        if (kept->second.identity == identity) {
            bytes.Assign(kept->second.bytes);
            return true;
        }
        // emplace below would not replace an entry that is still there.
        Forget(keeping, kept);
    }
    if (!bytes.LoadFile(path)) return false;
    // Kept only when what was read is the whole file that was looked at.
    const std::string_view read = bytes.View();
    // When a limit is reached nothing is evicted; the new file is simply not kept.
    if (Settled(identity, keeping.settledMilliseconds) && static_cast<off_t>(read.size()) == identity.size &&
        keeping.files.size() < kKeptFileCount && keeping.bytes + read.size() <= kKeptBytes) {
        keeping.files.emplace(path, KeptFile{identity, std::string(read)});
        keeping.bytes += read.size();
    }
    return true;
}

}  // namespace hodomex
