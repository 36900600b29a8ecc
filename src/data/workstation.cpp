// Registering a copy (IN_NET) and releasing it (OUT_NET): the slots of FIRMA->ST.
#include "data/workstation.h"

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "data/settings_file.h"
#include "data/table_upgrade.h"
#include "platform/table/errors.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

constexpr int kFirmArea = 1;

// Area 1 selected for the life of the object; the caller's area afterwards.
class FirmArea {
  public:
    FirmArea() : before_(SELECT()) { DBSELECTAREA(kFirmArea); }
    ~FirmArea() { DBSELECTAREA(before_); }
    FirmArea(const FirmArea&) = delete;
    FirmArea& operator=(const FirmArea&) = delete;

  private:
    int before_;
};

bool firm_open() { return ALIAS(kFirmArea) == "FIRMA"; }

// "mm.yy" of today.
std::string this_month() {
    const Date today = DATE();
    return STR2(today.month()) + "." + STR2(today.year() % 100);
}

// The period an "mm.yy" argument asks for, when its folder holds stock cards; "" otherwise. An
// argument of that form without data is shown twice before it is dropped.
std::string period_argument(std::string_view argument) {
    const std::string hh = hh_from_bmr(argument);
    if (hh.empty()) return "";
    std::error_code ec;
    if (fs::exists(table_file(M_DBF + hh + "\\as"), ec)) return std::string(argument);
    for (int i = 0; i < 2; ++i) _OKNO_(std::string(argument) + " - to jakas pomylka!!!");
    return "";
}

int st_width() {
    for (const FieldDef& f : DBSTRUCT())
        if (f.name == "ST") return f.width;
    return 0;
}

// The slot field written and committed on the locked record, which is then unlocked.
void write_slots(const std::string& st, const std::string& period) {
    FIELDPUT("ST", Value(st));
    if (!period.empty()) FIELDPUT("BMR", Value(period));
    DBCOMMIT();
    DBUNLOCK();
}

enum class FirmOpen { Exclusive, Shared, GaveUp };

// "Musisz zaczekac" with the time waited, while another copy holds the firm table exclusively: it
// is starting (the morning index rebuild included) or doing whole-data work.
class Waiting {
  public:
    // One second of waiting; false when the operator gives up with Esc.
    bool second() {
        if (!shown_) {
            area_ = SAVESCREEN(15, 30, 20, 72);
            started_ = app_console().clock().ticks();
            shown_ = true;
        }
        const long waited = static_cast<long>((app_console().clock().ticks() - started_).count() / 1000);
        _OKNO_("Musisz zaczekac " + STR2(static_cast<int>(waited / 60)) + ":" + STR2(static_cast<int>(waited % 60)) +
                   "  Esc-rezygnacja",
               "...");
        return INKEY(1) != K_ESC;
    }
    ~Waiting() {
        if (shown_) RESTSCREEN(15, 30, 20, 72, area_);
    }

  private:
    bool shown_ = false;
    ScreenImage area_;
    platform::console::Millis started_{0};
};

// Opens the firm table in area 1 (selected): exclusively when no other copy runs, shared when
// others run; while one of them holds it exclusively, waits for it.
FirmOpen open_firma(bool first_exclusive_try) {
    DBCLOSEAREA();
    if (first_exclusive_try && NET_USE("firma", "firma", true, 1)) return FirmOpen::Exclusive;
    Waiting waiting;
    for (;;) {
        if (!first_exclusive_try && DBUSEAREA(false, "firma", "firma", false)) return FirmOpen::Exclusive;
        first_exclusive_try = false;
        if (DBUSEAREA(false, "firma", "firma", true)) return FirmOpen::Shared;
        if (!waiting.second()) return FirmOpen::GaveUp;
    }
}

int among_others(std::string_view argument);

// The firm table is open exclusively in area 1 (selected): no other copy runs.
int alone(std::string_view argument) {
    DBGOTOP();
    if (EOF()) {
        DBAPPEND();
        FIELDPUT("BMR", Value(this_month()));
        FIELDPUT("FK", Value(std::string("C:\\FF")));
        DBCOMMIT();
    }

    if (firma_needs_rebuild(DBSTRUCT(), argument)) {
        rebuild_table(structure_firma("firma", workstation_slots()));
        // The table is shut for a moment while it is replaced; a copy that got in meanwhile
        // makes this one an ordinary newcomer.
        if (!firma_exclusive()) {
            switch (open_firma(true)) {
                case FirmOpen::Exclusive: break;
                case FirmOpen::Shared: return among_others(argument);
                case FirmOpen::GaveUp: return 0;
            }
        }
    }
    const int width = st_width();
    if (width == 0) {
        _OKNO_("Plik firma niedostepny", 5.0);
        return 0;
    }

    DBGOTOP();
    const std::string left = taken_slots(field_text("ST"));
    if (!left.empty()) {
        DISPOUTAT(20, 30, left + " - zle wyszedl z programu");
        log_error(left);
        INDEKSOWAC = true;
    } else {
        INDEKSOWAC = argument.empty();
    }
    KOREKTA__AS = false;

    const std::string period = period_argument(argument);
    if (!REC_LOCK(10)) return 0;
    write_slots("?" + std::string(static_cast<std::size_t>(width - 1), '0'), period);
    if (argument.substr(0, 1) == "3") INDEKSOWAC = true;
    PIERWSZE_WEJSCIE = true;
    return 1;
}

// Other copies run (the firm table is open shared in area 1): the first free slot is taken.
// Choosing and marking it is one step on the record as it is under the lock, so two copies
// starting together never take the same slot.
int among_others(std::string_view argument) {
    if (FIELDPOS("ST") == 0) {
        _OKNO_("Prosze wyjsc z programow ..", 5.0);
        return 0;
    }
    DBGOTOP();
    if (EOF()) {
        _OKNO_("1.Mam problemy z wejsciem", 5.0);
        return 0;
    }
    DISPOUTAT(21, 30, taken_slots(field_text("ST")) + " - PRACUJE");

    const std::string period = period_argument(argument);
    if (!REC_LOCK(20)) {
        _OKNO_("1.Mam problemy z wejsciem", 5.0);
        return 0;
    }
    std::string st = field_text("ST");
    std::size_t slot = st.find('0');
    if (slot == std::string::npos) slot = st.find(' ');
    if (slot == std::string::npos) {
        DBUNLOCK();
        _OKNO_("Wszystkie stacje zajete", 5.0);
        return 0;
    }
    st[slot] = '?';
    write_slots(st, period);
    return static_cast<int>(slot) + 1;
}

}  // namespace

int IN_NET(std::string_view argument) {
    if (FILE_X("VATJEDEN.TXT") && !one_copy_per_computer()) return 0;
    FirmArea area;
    try {
        DBCLOSEAREA();
        create_firma();
        DBSELECTAREA(kFirmArea);
        int number = 0;
        switch (open_firma(true)) {
            case FirmOpen::Exclusive: number = alone(argument); break;
            case FirmOpen::Shared: number = among_others(argument); break;
            case FirmOpen::GaveUp: number = 0; break;
        }
        if (number > 0) {
            STACJA = number;
            STACJA_ZAJETA = true;
        }
        return number;
    } catch (const platform::table::TableError& e) {
        table_failure("Plik firma niedostepny", e, 5.0);
        return 0;
    }
}

bool OUT_NET() {
    if (STACJA_ZAJETA && firm_open()) {
        FirmArea area;
        DBGOTOP();
        if (!EOF() && FIELDPOS("ST") > 0 && REC_LOCK(20)) {
            std::string st = field_text("ST");
            if (STACJA >= 1 && static_cast<std::size_t>(STACJA) <= st.size()) st[STACJA - 1] = '0';
            write_slots(st, "");
            STACJA_ZAJETA = false;
        }
    }
    write_settings_copy();
    return true;
}

bool mark_slot_operator(std::string_view operator_number) {
    if (!STACJA_ZAJETA || !firm_open() || operator_number.empty()) return false;
    FirmArea area;
    DBGOTOP();
    if (EOF() || FIELDPOS("ST") == 0 || !REC_LOCK(10)) return false;
    std::string st = field_text("ST");
    if (STACJA >= 1 && static_cast<std::size_t>(STACJA) <= st.size())
        st[STACJA - 1] = operator_number == "0" ? ST_SZEF : operator_number.front();
    write_slots(st, "");
    return true;
}

bool FIRMA_ST_2(std::string_view /*sign*/) { return true; }

std::string workstation_digits() { return STR2(STACJA); }

std::string workstation_file(std::string_view base, std::string_view extension) {
    return "rob\\" + std::string(base) + workstation_digits() + std::string(extension);
}

}  // namespace sklad
