#pragma once
// The engine's tables and indexes are shared files of the file layer; its names are the
// engine's own.

#include "platform/file/lockfile.h"

namespace platform::table {

using file::LockFile;
using file::LockKind;
using file::RegionGuard;
namespace lock_layout = file::lock_layout;

}  // namespace platform::table
