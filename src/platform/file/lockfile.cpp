/*
 * Wraps one descriptor on a file shared with other copies. The constructor opens it without
 * following a final link. Reads and writes loop until every byte is moved, retrying on EINTR.
 * Byte-range locks are OFD locks, so they belong to this handle. Any other failed call becomes an
 * IoError carrying the path and errno, and a short exact read becomes CorruptFile. Moves hand the
 * descriptor over and leave the source at -1, so exactly one object closes it.
 */
#include "platform/file/lockfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file/errors.h"

namespace platform::file {

namespace {

// The message joins `what` with the system's text, e.g. "cannot read: " plus strerror, and the
// number stays available through error_number().
[[noreturn]] void fail(const std::string& name, const std::string& what, int err) {
    throw IoError(name, what + ": " + std::strerror(err), err);
}

struct flock region(short type, off_t start, off_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    // OFD lock commands fail with EINVAL unless l_pid is zero.
    fl.l_pid = 0;  // required by OFD locks
    return fl;
}

}  // namespace

LockFile::LockFile(const std::filesystem::path& path, Access access) : name_(path.string()) {
    // A link planted under a table's name in a folder others can write must not make this copy
    // read or write another file of the account running it.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    switch (access) {
        case Access::ReadOnly: flags |= O_RDONLY; break;
        case Access::ReadWrite: flags |= O_RDWR; break;
        case Access::Create: flags |= O_RDWR | O_CREAT; break;
    }
    writable_ = access != Access::ReadOnly;
    // A signal arriving during open makes it fail with EINTR, so it is retried rather than
    // reported.
    do {
        fd_ = ::open(name_.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    // With O_NOFOLLOW a link as the last path component fails with ELOOP, which gets its own
    // wording.
    if (fd_ < 0) fail(name_, errno == ELOOP ? "cannot open: it is a symbolic link" : "cannot open", errno);
}

LockFile::LockFile(LockFile&& other) noexcept
    : fd_(other.fd_), writable_(other.writable_), name_(std::move(other.name_)) {
    // The source is left at -1 so its destructor closes nothing.
    other.fd_ = -1;
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        // Closes this object's own descriptor before taking the other one; the self-check above
        // keeps a self-move from closing the descriptor it would take.
        close();
        fd_ = other.fd_;
        writable_ = other.writable_;
        name_ = std::move(other.name_);
        other.fd_ = -1;
    }
    return *this;
}

LockFile::~LockFile() { close(); }

void LockFile::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t LockFile::read_some(void* buf, std::size_t n, uint64_t offset) const {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(name_, "cannot read", errno);
        }
        // Zero means end of file, so fewer bytes come back: asking 100 bytes at offset 950 of a
        // 1000-byte file returns 50.
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void LockFile::read_exact(void* buf, std::size_t n, uint64_t offset) const {
    if (read_some(buf, n, offset) != n) throw CorruptFile(name_, "file is truncated");
}

void LockFile::write_all(const void* buf, std::size_t n, uint64_t offset) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(name_, "cannot write", errno);
        }
        // pwrite may move fewer bytes than asked; the next pass continues at the advanced offset.
        done += static_cast<std::size_t>(r);
    }
}

uint64_t LockFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(name_, "cannot read the file size", errno);
    return static_cast<uint64_t>(st.st_size);
}

void LockFile::truncate(uint64_t size) {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) fail(name_, "cannot truncate", errno);
    }
}

void LockFile::sync() {
    // EINVAL means the file cannot be synced, and that case is not treated as a failure.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) fail(name_, "cannot write to disk", errno);
}

bool LockFile::names(const std::filesystem::path& path) const {
    struct stat mine {}, named {};
    if (::fstat(fd_, &mine) != 0) fail(name_, "cannot read the file's identity", errno);
    // A path that cannot be stat'ed, e.g. one that was removed, simply does not name this file.
    if (::stat(path.c_str(), &named) != 0) return false;
    // Equal device and inode mean the same file, whichever name reached it.
    return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

void LockFile::rename_over(const std::filesystem::path& to) {
    if (::rename(name_.c_str(), to.c_str()) != 0) fail(to.string(), "cannot replace the file", errno);
    // The name changes only after a successful rename, so a failure still reports the old path.
    name_ = to.string();
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail(folder.string(), "cannot open the folder", errno);
    // Syncing the folder makes the rename itself durable. errno is saved before close, which may
    // change it.
    const int rc = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    if (rc != 0 && err != EINVAL) fail(folder.string(), "cannot write the folder to disk", err);
}

bool LockFile::try_lock(off_t start, off_t length, LockKind kind) {
    auto fl = region(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length);
    // F_OFD_SETLK never waits; a conflicting lock gives EAGAIN or EACCES, returned as false.
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        fail(name_, "cannot lock", errno);
    }
    return true;
}

void LockFile::wait_lock(off_t start, off_t length, LockKind kind) {
    auto fl = region(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length);
    // F_OFD_SETLKW blocks until the conflicting lock goes; only EINTR is retried, and any other
    // error throws.
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
        if (errno == EINTR) continue;
        fail(name_, "cannot lock", errno);
    }
}

void LockFile::unlock(off_t start, off_t length) {
    auto fl = region(F_UNLCK, start, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        fail(name_, "cannot unlock", errno);
    }
}

}  // namespace platform::file
