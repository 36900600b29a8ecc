#pragma once
// Files written whole in a folder that other accounts can write. Nothing is opened through a
// symbolic link, and a scratch file is always created exclusively under a name nobody else can
// have chosen beforehand, so that a link or a file planted under a fixed name is never written
// through: the worst a planted name can do is make the write fail.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::file {

// Replaces `path` with `bytes`: a new scratch file beside it, forced to disk and renamed over it,
// so a reader sees the old file or the new one, never half of either. A link at `path` is replaced,
// not followed. Throws IoError; the scratch file is removed whatever happens.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

// Keeps `bytes` in a new file named `path`, or `path` + "2", "3"... when that name is taken;
// returns the name used. A file of that name holding the same bytes counts as already kept.
// Throws IoError.
std::filesystem::path keep_copy(const std::filesystem::path& path, std::string_view bytes);

// A name for a scratch file beside `near` that no other process is using:
// `near` + "." + process number + "." + random letters + `suffix`.
std::filesystem::path scratch_name(const std::filesystem::path& near, std::string_view suffix);

// Opens with O_NOFOLLOW and O_CLOEXEC added to `flags`; -1 with errno set as open(2).
int open_no_follow(const std::filesystem::path& path, int flags, unsigned mode = 0666);

}  // namespace platform::file
