#pragma once
// The intent file of a posting: the whole plan of a posting, written and forced to disk before the
// posting's first write, removed after its last write is on disk. While its copy lives the copy
// holds a lock on it; a file whose lock can be taken belongs to a copy that died in the middle, and
// the plan in it is finished by the next copy that meets it. Mechanics only: what a plan says is
// the documents' business.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file/lockfile.h"

namespace sklad {

struct IntentHead {
    std::string id;      // the plan's id: station, time, counter (sortable, unique per workstation)
    std::string state;   // POST (goes forward), UNPOST, HOLD
    std::string period;  // HH of the period the plan writes into
    std::string entry;   // the entry table the plan consumes ("rob\d03"), "" when none
};

class PostingIntent {
  public:
    // rob/postNN_<id>.int: a new name for every plan, so an orphan is never written over.
    static std::filesystem::path path_for(int station, std::string_view id);

    // Writes head + body + checksum to a scratch file, locks it, forces it to disk and renames it
    // into place (the folder forced too). False, with the reason in bledy.txt, when it cannot: then
    // nothing exists on disk.
    static std::unique_ptr<PostingIntent> create(int station, const IntentHead& head, std::string_view body);
    // The same plan's file replaced whole (same name), e.g. a held correction that is now posted.
    bool replace(const IntentHead& head, std::string_view body);
    // Deletes the file and forces the folder; the lock ends with it.
    void remove();

    // The head and body of an intent file; nullopt when it is torn or its checksum is wrong (a
    // posting killed before the file was whole, which therefore wrote nothing).
    static std::optional<std::pair<IntentHead, std::string>> read(const std::filesystem::path& path);
    // Takes the lock of an intent file whose copy is gone; nullptr while its copy holds it, or when
    // the file went away meanwhile.
    static std::unique_ptr<PostingIntent> adopt(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    ~PostingIntent();
    PostingIntent(const PostingIntent&) = delete;
    PostingIntent& operator=(const PostingIntent&) = delete;

  private:
    PostingIntent(platform::file::LockFile file, std::filesystem::path path);
    platform::file::LockFile file_;
    std::filesystem::path path_;
    bool removed_ = false;
};

// Every intent file in rob/, oldest plan first.
std::vector<std::filesystem::path> intent_files();
// Whether any intent file is there (whole-data operations wait until none is).
bool intents_pending();
// The id of the intent that consumes the entry table `entry` ("rob\d03"), if any: such a table is
// the intent's, not an interrupted entry to offer again.
std::optional<std::string> claiming_intent_id(std::string_view entry);
// A new plan id for this workstation: 2-digit station, 13-digit milliseconds, 3-digit counter.
std::string new_plan_id(int station);

// The text of a plan holds field values one a line; these keep any byte of a C field on one line.
std::string escape_line(std::string_view text);
std::string unescape_line(std::string_view text);

}  // namespace sklad
