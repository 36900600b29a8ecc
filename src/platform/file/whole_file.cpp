/*
 * Writes whole files without following symbolic links. replace_file writes a scratch file, created
 * exclusively beside the target, syncs it and renames it over the target. keep_copy takes the
 * first free numbered name, or reuses a name whose file already holds the same bytes. scratch_name
 * supplies hard-to-predict scratch names, and every open here goes through open_no_follow, which
 * retries on EINTR. Failures become IoError carrying the error number.
 */
#include "platform/file/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/file/errors.h"

namespace platform::file {

namespace fs = std::filesystem;

namespace {

// The error number is passed in rather than read here, so a value saved before cleanup calls such
// as unlink survives them.
[[noreturn]] void fail(const fs::path& name, const std::string& what, int err) {
    throw IoError(name.string(), what + ": " + std::strerror(err), err);
}

// Writes all of `bytes` to `fd`; 0 or the error number.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A short write moves the view past the bytes written and loops, and EINTR retries without
        // losing what was already written.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The whole content of a regular file that is not a link; false when there is none to read.
bool read_plain(const fs::path& path, std::string& out) {
    const int fd = open_no_follow(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    // Anything but a regular file, such as a directory or a device, is refused before any read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    out.clear();
    char buf[1 << 14];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A read of 0 bytes ends a good read. Any other error fails the whole read, leaving
            // out with only part of the content.
            ok = n == 0;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace

int open_no_follow(const fs::path& path, int flags, unsigned mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

fs::path scratch_name(const fs::path& near, std::string_view suffix) {
    // Seeded once per thread from the random device mixed with the process id. The pid in the name
    // keeps processes apart, and the eight random characters keep threads and repeat calls apart.
    static thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tail = "." + std::to_string(::getpid()) + ".";
    // Eight picks from 36 letters and digits. For example, near "a.dbf", pid 1234 and suffix
    // ".tmp" give a name like "a.dbf.1234.k3x9q0ab.tmp".
    for (int i = 0; i < 8; ++i) tail += letters[random() % (sizeof letters - 1)];
    fs::path name = near;
    name += tail;
    name += std::string(suffix);
    return name;
}

void replace_file(const fs::path& path, std::string_view bytes) {
    fs::path scratch;
    int fd = -1;
    // O_EXCL fails on any existing name, a planted link included. A taken name is retried with
    // fresh letters for 21 attempts in all (tries 0 to 20); any other error fails at once.
    for (int tries = 0; fd < 0; ++tries) {
        scratch = scratch_name(path, ".tmp");
        fd = open_no_follow(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && (errno != EEXIST || tries == 20)) fail(scratch, "cannot create", errno);
    }
    int err = write_all(fd, bytes);
    // EINVAL from fdatasync means this file cannot be synced, and that is accepted rather than
    // failing the write.
    if (err == 0 && ::fdatasync(fd) != 0 && errno != EINVAL) err = errno;
    // A close interrupted by EINTR is not counted as a failure.
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    // The rename comes only after the data is written and synced, so the target is either the old
    // file or the complete new one.
    if (err == 0 && ::rename(scratch.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(scratch.c_str());
        fail(path, "cannot write", err);
    }
}

// Tries path, then path + "2", and so on up to path + "999".
fs::path keep_copy(const fs::path& path, std::string_view bytes) {
    for (int n = 1; n < 1000; ++n) {
        fs::path name = path;
        if (n > 1) name += std::to_string(n);
        std::string there;
        // A name whose regular, non-link file already holds exactly these bytes is returned
        // without writing, so repeated calls with the same content add no copies.
        if (read_plain(name, there) && there == bytes) return name;
        const int fd = open_no_follow(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            // The name is taken by other content, or by something not readable as a plain file, so
            // the next number is tried.
            if (errno == EEXIST) continue;
            fail(name, "cannot create", errno);
        }
        int err = write_all(fd, bytes);
        if (err == 0 && ::fdatasync(fd) != 0 && errno != EINVAL) err = errno;
        ::close(fd);
        if (err != 0) {
            ::unlink(name.c_str());
            fail(name, "cannot write", err);
        }
        return name;
    }
    // Reached only when all 999 names are taken by other content.
    fail(path, "cannot keep a copy", EEXIST);
}

}  // namespace platform::file
