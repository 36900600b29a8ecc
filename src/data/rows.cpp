#include "data/rows.h"

#include "data/engine.h"
#include "ui/lists.h"

namespace sklad {

namespace {

namespace table = platform::table;

// The rows of one area, fixed when the list is built: a routine that selects another area while
// the list waits (a picker, a look-up) does not move the list's table.
RowSource rows_of(int area) {
    RowSource r;
    r.go_top = [area] { workareas().go_top(area); };
    r.go_bottom = [area] { workareas().go_bottom(area); };
    r.eof = [area] { return workareas().table(area).eof(); };
    r.bof = [area] { return workareas().table(area).bof(); };
    r.bookmark = [area] { return static_cast<long>(workareas().table(area).recno()); };
    r.go_to = [area](long recno) { workareas().go_to(recno < 0 ? 0 : static_cast<uint32_t>(recno), area); };
    // One record at a time, so that the count moved is exact under a filter and the pointer
    // stays on the last or first record instead of on the phantom record past either end.
    r.skip = [area](long n) {
        table::WorkAreas& w = workareas();
        long moved = 0;
        while (moved < n) {
            w.skip(1, area);
            if (w.table(area).eof()) {
                w.skip(-1, area);
                break;
            }
            ++moved;
        }
        while (moved > n) {
            w.skip(-1, area);
            if (w.table(area).bof()) break;
            --moved;
        }
        return moved;
    };
    return r;
}

}  // namespace

void install_workarea_rows() {
    set_workarea_rows([] {
        WorkAreaRows w;
        const int area = workareas().current();
        w.rows = rows_of(area);
        w.compile = [area](std::string_view text) { return workareas().expression(text, area); };
        return w;
    });
}

}  // namespace sklad
