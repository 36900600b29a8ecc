/*
 * Shows the queue entries of ksef_queue_folder as one line each and, on Enter, the whole text of
 * one entry in a window. F5 runs a sending pass that does not wait for the back-off. The list is
 * read afresh on each round of the loop, so a pass's results show at once. Error texts arrive as
 * UTF-8 and are converted before display.
 */
#include "exchange/ksef_queue_view.h"

#include <ctime>

#include "exchange/ksef_posting.h"
#include "platform/text/cp852.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad::exchange {

namespace {

// Pads with spaces or truncates to exactly n columns.
std::string cut(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

std::string clock_text(long long t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[24];
    // Local time as day.month hours:minutes, e.g. "12.02 14:05".
    std::strftime(buf, sizeof buf, "%d.%m %H:%M", &tm);
    return buf;
}

// The ministry's texts come as UTF-8; the screen shows code page 852.
std::string shown(const std::string& utf8) { return platform::text::from_utf8(utf8); }

std::string detail(const QueueEntry& e) {
    switch (e.state) {
        case QueueState::Sent: return e.ksef_number;
        case QueueState::Rejected: return shown(e.error);
        default:
            if (e.error.empty()) return "";
            // Shown only after a failure: the time of the next try, then the reason.
            return "od " + clock_text(e.next_try) + ": " + shown(e.error);
    }
}

std::string state_text(QueueState s) {
    switch (s) {
        case QueueState::Sent: return "wyslana";
        case QueueState::Rejected: return "ODRZUCONA";
        default: return "czeka";
    }
}

// The whole text of an entry in a window, wrapped, until a key.
void show_entry(const QueueEntry& e) {
    const ScreenImage back = SAVESCREEN(8, 2, 18, 77);
    SCROLL(8, 2, 18, 77);
    DISPBOX(8, 2, 18, 77, 2);
    DISPOUTAT(9, 4, cut(e.document + "  " + state_text(e.state) + "  proby: " + std::to_string(e.attempts), 72));
    std::string text = e.state == QueueState::Sent ? "Numer KSeF: " + e.ksef_number + (e.error.empty() ? "" : "  (" + shown(e.error) + ")")
                                                   : shown(e.error);
    int row = 11;
    // Wraps at 72 columns on rows 11 to 17, so at most 504 characters are shown.
    for (std::size_t at = 0; at < text.size() && row <= 17; at += 72) DISPOUTAT(row++, 4, text.substr(at, 72));
    INKEY(0);
    RESTSCREEN(8, 2, 18, 77, back);
}

}  // namespace

std::vector<std::string> queue_rows(const std::vector<QueueEntry>& entries) {
    std::vector<std::string> rows;
    // Columns: a space, 18 for the document, a space, 10 for the state, a space, then the detail;
    // the whole line is cut to 76.
    for (const QueueEntry& e : entries) rows.push_back(cut(" " + cut(e.document, 18) + " " + cut(state_text(e.state), 10) + " " + detail(e), 76));
    return rows;
}

void KSEF_csv() {
    const ScreenImage back = SAVESCREEN();
    int current = 1;
    for (;;) {
        std::vector<QueueEntry> entries;
        try {
            entries = KsefQueue(ksef_queue_folder()).list();
        } catch (const std::exception& e) {
            _OKNO_("Kolejka KSeF niedostepna", 2);
            RESTSCREEN(back);
            return;
        }
        CLS();
        DISPBOX(0, 0, 23, 79, 2);
        DISPOUTAT(0, 30, " KOLEJKA KSeF ");
        DISPOUTAT(1, 2, cut(" Dokument           Stan       Numer KSeF / przyczyna", 76));
        DISPOUTAT(24, 0, cut(" Enter-szczegoly   F5-wyslij teraz   Esc-wyjscie", 80));
        if (entries.empty()) {
            DISPOUTAT(11, 28, "Kolejka jest pusta");
            const int k = INKEY(0);
            // On an empty queue only F5 stays on this screen; any other key leaves it.
            if (k != K_F5) break;
            if (ksef_configured()) ksef_send_pass(false, true);
            continue;
        }
        bool send = false;
        const int chosen = ACHOICE(2, 2, 22, 77, queue_rows(entries), {}, [&](int mode, int, int) {
            if (mode != AC_EXCEPT) return AC_CONT;
            if (LASTKEY() == K_ESC) return AC_ABORT;
            if (LASTKEY() == K_ENTER) return AC_SELECT;
            if (LASTKEY() == K_F5) {
                send = true;
                return AC_ABORT;
            }
            return AC_CONT;
        }, current);
        if (send && !ksef_configured()) {
            _OKNO_("Brak tokenu KSeF firmy na tym komputerze", 2);
            continue;
        }
        if (send) {
            _OKNO_("Wysylanie do KSeF ...", "...");
            const QueuePass p = ksef_send_pass(false, true);
            if (p.busy) _OKNO_("Kolejke wysyla inne stanowisko", 2);
            continue;
        }
        // Zero means Esc; a chosen row is 1-based, so it indexes entries at chosen - 1 and keeps
        // the cursor there.
        if (chosen == 0) break;
        current = chosen;
        show_entry(entries[static_cast<std::size_t>(chosen - 1)]);
    }
    RESTSCREEN(back);
}

}  // namespace sklad::exchange
