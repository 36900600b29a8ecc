// The permission check of a data folder shared by several Unix accounts.
#include "data/shared_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/cp852.h"
#include "ui/console.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShown = 12;       // problems listed by name; the rest are counted
constexpr std::size_t kVisited = 50000;  // a data folder is never this large; stop looking then

// Group and shared come from the top folder; found keeps at most kShown lines and more counts the
// rest, so 15 problems give 12 lines plus "... i jeszcze 3".
struct Walk {
    gid_t group;
    bool shared;
    std::vector<std::string> found;
    std::size_t more = 0;

    void report(std::string line) {
        if (found.size() < kShown)
            found.push_back(std::move(line));
        else
            ++more;
    }

    // lstat judges a link itself, not what it points to, and an entry that cannot be read is
    // skipped without a report.
    void check(const fs::path& path, const std::string& shown) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return;
        if (S_ISLNK(st.st_mode)) {
            // The program opens nothing through a link; one in the data folder is either a
            // mistake or someone steering another account's copy to its own files.
            std::error_code ec;
            // When the link cannot be read, ec is set and the message leaves out the target.
            const fs::path target = fs::read_symlink(path, ec);
            report(shown + ": dowiazanie symboliczne" + (ec ? std::string() : " do " + target.string()) +
                   " - program go nie otworzy, usun je");
            return;
        }
        const bool folder = S_ISDIR(st.st_mode);
        // A folder also needs search permission, since files cannot be created in it without
        // entering it.
        if (::access(path.c_str(), folder ? (W_OK | X_OK) : W_OK) != 0)
            report(shown + ": brak prawa zapisu dla tego konta");
        if (!shared) return;
        // Only the first failing test of this chain is reported, so each entry gives at most one
        // group line.
        if (st.st_gid != group)
            report(shown + ": inna grupa niz folder danych (chgrp)");
        else if (!(st.st_mode & S_IWGRP))
            report(shown + ": grupa nie moze zapisywac (chmod g+w)");
        else if (folder && !(st.st_mode & S_ISGID))
            report(shown + ": folder nie przekazuje grupy nowym plikom (chmod g+s)");
    }
};

}  // namespace

FolderCheck folder_permissions(const fs::path& folder) {
    FolderCheck result;
    struct stat top {};
    std::error_code ec;
    const std::string where = fs::weakly_canonical(fs::absolute(folder, ec), ec).string();
    // Without write and search on the top folder, can_work is false and nothing inside is checked.
    if (::stat(folder.c_str(), &top) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        result.can_work = false;
        result.problems.push_back("Brak prawa zapisu w folderze danych " + where);
        return result;
    }
    // The top folder's group-write bit alone decides whether the group checks run.
    Walk walk{top.st_gid, (top.st_mode & S_IWGRP) != 0, {}, 0};
    if (walk.shared) {
        // Files this copy creates must stay writable for the group.
        const mode_t mask = ::umask(0);
        ::umask(mask & ~mode_t(S_IRWXG));
        // The walk never visits the top folder itself, so its set-group-ID bit is checked here.
        if (!(top.st_mode & S_ISGID)) walk.report(where + ": folder nie przekazuje grupy nowym plikom (chmod g+s)");
    }
    std::size_t visited = 0;
    // An error from opening or advancing the iterator ends the walk, as does reaching kVisited
    // entries.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && visited < kVisited; it.increment(ec), ++visited)
        walk.check(it->path(), it->path().lexically_relative(folder).string());
    result.problems = std::move(walk.found);
    if (walk.more > 0) result.problems.push_back("... i jeszcze " + std::to_string(walk.more));
    return result;
}

bool check_data_folder() {
    const FolderCheck state = folder_permissions(".");
    if (state.problems.empty()) return true;
    const ScreenImage screen = SAVESCREEN();
    CLS();
    DISPOUTAT(1, 1, state.can_work ? "Folder danych nie jest gotowy do pracy kilku kont:"
                                         : "Program nie moze pracowac w tym folderze:",
              "W+/N");
    int row = 3;
    for (const std::string& line : state.problems) {
        std::string shown = platform::text::from_utf8(line);
        // The end of a long line is kept, so 100 characters become "..." plus the last 75.
        if (shown.size() > 78) shown = "..." + shown.substr(shown.size() - 75);
        DISPOUTAT(row++, 1, shown);
    }
    DISPOUTAT(22, 1, "Jak przygotowac folder: README.md, \"Several copies on one data folder\"");
    DISPOUTAT(23, 1, "Nacisnij dowolny klawisz ...");
    INKEY(15);
    RESTSCREEN(screen);
    // Problems in a folder this account can write still let the copy start.
    return state.can_work;
}

}  // namespace sklad
