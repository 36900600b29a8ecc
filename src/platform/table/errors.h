#pragma once
// Typed failures of the table engine. Each names the file it concerns, so a message can
// tell the administrator which table or index to look at.

#include <string>

#include "platform/file/errors.h"

namespace platform::table {

// The failures of the file layer underneath are the engine's own.
using TableError = file::FileError;
using CorruptFile = file::CorruptFile;
using IoError = file::IoError;

// Shared versus exclusive opening refused because another copy holds the file the other way
// (what the program reports as a network error).
class OpenConflict : public TableError {
  public:
    using TableError::TableError;
};

// Pack, zap and similar whole-table rewrites on a table that is not open exclusively.
class NeedExclusive : public TableError {
  public:
    using TableError::TableError;
};

// A change to a shared table without a lock on the record (or the table).
class LockRequired : public TableError {
  public:
    using TableError::TableError;
};

// Unknown field, a value of the wrong type, a number that does not fit its field, a bad layout.
class FieldError : public TableError {
  public:
    using TableError::TableError;
};

}  // namespace platform::table
