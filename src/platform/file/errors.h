#pragma once
// Typed failures of shared files. Each names the file it concerns, so a message can tell the
// administrator which file to look at. The table engine builds its own failures on these.

#include <stdexcept>
#include <string>

namespace platform::file {

class FileError : public std::runtime_error {
  public:
    FileError(std::string file, std::string reason)
        : std::runtime_error(file.empty() ? reason : file + ": " + reason),
          file_(std::move(file)),
          reason_(std::move(reason)) {}
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_;
    std::string reason_;
};

// A damaged or foreign file: bad header, lengths that do not add up, a truncated body, an
// index page that points outside the file or back into the tree.
class CorruptFile : public FileError {
  public:
    using FileError::FileError;
};

// A system call failed (disk full, permission, missing file).
class IoError : public FileError {
  public:
    IoError(std::string file, std::string reason, int err)
        : FileError(std::move(file), std::move(reason)), errno_(err) {}
    int error_number() const { return errno_; }

  private:
    int errno_;
};

}  // namespace platform::file
