/*
 * Chooses how a spool file reaches the printer and sends it there. printer_name reads the
 * destination from vat.ini. DRUKOWAC shows the prompt, and printer_ready checks that the
 * destination takes jobs. FILETOPRINTER picks the route: raw bytes (PRNTYPEFILE) or text rendered
 * to a PDF (W32TYPEFILE). Both read the file through read_for_printing. They deliver through
 * print_raw, or through submit_pdf for a rendered job. print_raw writes either to a character
 * device or through CUPS. Each failure is shown through report before false is returned.
 */
#include "printing/drukarka.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "data/access.h"
#include "platform/printer/cups.h"
#include "platform/printer/render.h"
#include "platform/text/cp852.h"
#include "printing/pliki.h"
#include "printing/vat_ini.h"
#include "session/printing.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace pp = platform::printer;

namespace {

// A leading '/' is the only thing that marks a device path. Every other name is a CUPS
// destination.
bool device_file(std::string_view printer) { return !printer.empty() && printer.front() == '/'; }

// Says what failed: the program's own text, then the reason the system gave (UTF-8, cut to the
// window).
void report(std::string_view text, const std::string& reason) {
    _OKNO_(text, 3);
    // The system's reason is converted from UTF-8 before it is cut to 41 characters of the message
    // window.
    if (!reason.empty()) _OKNO_(platform::text::from_utf8(reason).substr(0, 41), 3);
}

// A face that had to be replaced goes to bledy.txt once a run: the printout itself went out.
void note_font_stand_ins(const pp::PdfDocument& doc) {
    // The set lives for the whole process, so each distinct note is logged once per run however
    // many printouts hit it.
    static std::set<std::string> noted;
    for (const std::string& note : doc.font_notes())
        if (noted.insert(note).second) log_error("Wydruk PDF: " + platform::text::from_utf8(note));
}

std::string printer_name() {
    std::string name = ALLTRIM(vat_ini("PRINTERNAME"));
    // An empty or all-blank PrinterName setting falls back to "LPT1".
    return name.empty() ? "LPT1" : name;
}

// The file to print; a file that cannot be read is offered again until the operator gives up.
std::optional<std::string> read_for_printing(std::string_view file) {
    for (;;) {
        if (auto bytes = MEMOREAD(file)) return bytes;
        // A true answer from OKNO goes round the loop and tries the read again. Anything else
        // gives up with no bytes.
        if (!OKNO("Open Error: " + std::string(file), "T")) return std::nullopt;
    }
}

// Only a character device (a printer port) is written: a regular file or a link to one would
// take printouts appended to whatever the name points at.
bool character_device(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a character device passes and a link to a regular file does
    // not.
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool write_device(const std::string& path, std::string_view bytes, std::string& reason) {
    // Not blocking while opened (a pipe without a reader would hang the copy), checked on the
    // descriptor itself so a name swapped meanwhile changes nothing.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        reason = path + ": nie jest urzadzeniem znakowym";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // write may take fewer bytes than asked, so the loop goes on from `at` until all bytes are
    // written.
    bool ok = true;
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        // A write interrupted by a signal is retried without counting as a failure.
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as a failure, so the loop cannot spin without progress.
        if (n <= 0) {
            reason = path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    // A close error is recorded only when the writes succeeded, so the first reason stays in
    // `reason`.
    if (::close(fd) != 0 && ok) {
        reason = path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

std::string print_server() {
    const char* s = std::getenv("CUPS_SERVER");
    // Gives an empty string when the variable is unset.
    return s ? s : "";
}

bool printer_ready() {
    std::string name = printer_name();
    // A device counts as ready only if it is a character device that this process may write to.
    if (device_file(name)) return character_device(name) && ::access(name.c_str(), W_OK) == 0;
    auto d = pp::PrintServer(print_server()).destination(name);
    return d && d->ready();
}

bool DRUKOWAC() {
    const ScreenImage area = SAVESCREEN(15, 30, 20, 72);
    const std::string colour = SETCOLOR();
    // Every return goes through done, so the prompt box and colour are restored on each path.
    auto done = [&](bool result) {
        RESTSCREEN(15, 30, 20, 72, area);
        SETCOLOR(colour);
        return result;
    };
    DISPBOX(15, 30, 19, 72, 2, "N/W");
    DISPOUTAT(16, 31, "    PRZYGOTUJ  DRUKARKE", "N/W");
    DISPBOX(18, 37, 20, 65, 1, "N/W");
    DISPOUTAT(19, 38, "  Wcisnij dowolny klawisz", "N/W");
    // A space already typed, either as the last key or waiting in the buffer, skips the wait. A
    // pending space is read so it does not reach the next screen.
    if (LASTKEY() != ' ' && NEXTKEY() != ' ') {
        INKEY(0);
    } else if (NEXTKEY() == ' ') {
        INKEY();
    }
    if (LASTKEY() == K_ESC) return done(false);
    const bool lpt = FILE_X("LPT.TXT");
    // The port menu appears only when the operator pressed Tab and LPT.TXT exists. Any other menu
    // result leaves M_LPT as it was.
    if (LASTKEY() == K_TAB && lpt) {
        __ATPROMPT(16, 58, "1. LPT1");
        __ATPROMPT(17, 58, "2. LPT2");
        int choice = __MENUTO(M_LPT == "LPT2" ? 2 : 1);
        if (choice == 1) M_LPT = "LPT1";
        if (choice == 2) M_LPT = "LPT2";
    }
    // LPT2 and DRUKUJ.TXT bypass the readiness check entirely.
    if (printer_ready() || M_LPT == "LPT2" || FILE_X("DRUKUJ.TXT")) return done(true);
    DISPOUTAT(17, 33, "DRUKARKA NIE JEST GOTOWA ", "W+/R");
    TONE(880, 2);
    if (INKEY(0) == K_ESC) return done(false);
    // After the warning, any key except Esc checks readiness once more. A printer still not ready
    // then gives false.
    return done(printer_ready());
}

bool print_raw(std::string_view printer, std::string_view title, std::string_view bytes) {
    std::string reason;
    if (device_file(printer)) {
        if (write_device(std::string(printer), bytes, reason)) return true;
    } else {
        auto job = pp::PrintServer(print_server()).submit_raw(printer, title, bytes);
        if (job) return true;
        reason = job.error();
    }
    report("Drukarka nie przyjela wydruku", reason);
    return false;
}

bool PRNTYPEFILE(std::string_view file, std::string_view printer, int margin, long from, long to) {
    auto bytes = read_for_printing(file);
    if (!bytes) return false;
    // The job starts with CR LF and then the selected lines, each with its own line ending.
    std::string job = "\r\n";
    long n = 0;
    // A negative margin gives no indent.
    const std::string indent(static_cast<std::size_t>(std::max(margin, 0)), ' ');
    for (const TextLine& w : split_lines(*bytes)) {
        ++n;
        // Lines count from 1, so from = 0 and from = 1 both start at the first line. `to` is
        // inclusive.
        if (n < from) continue;
        if (n > to) break;
        job += indent;
        job.append(*bytes, w.start, w.next - w.start);
    }
    return print_raw(printer, file, job);
}

bool W32TYPEFILE(std::string_view file, std::string_view printer, int margin, long from, long to) {
    auto bytes = read_for_printing(file);
    if (!bytes) return false;
    pp::PrintServer server(print_server());
    std::string pdf;
    if (device_file(printer)) {
        // The destination is checked before any rendering, so a missing printer costs no PDF work.
        if (::access(std::string(printer).c_str(), W_OK) != 0) {
            report("Cannot Create Printer", std::string(printer));
            return false;
        }
    } else if (auto d = server.destination(printer); !d) {
        report("Cannot Create Printer", d.error());
        return false;
    }
    try {
        pp::ParseOptions lines;
        // Clamped to at least 1, because the renderer's first line is 1-based.
        lines.first_line = std::max(from, 1L);
        lines.last_line = to;
        pp::RenderOptions options;
        // The margin counts steps of 12 dots at 600 dpi, converted to points. A margin of 10 gives
        // 10 × 12 × 72 / 600 = 14.4 points.
        options.left_indent = margin * 12 * 72.0 / 600;  // device units of a 600 dpi printer
        const pp::PdfDocument doc = pp::render_pdf(pp::parse_spool(*bytes, lines), options);
        note_font_stand_ins(doc);
        pdf = doc.bytes();
    } catch (const std::exception& e) {
        report("StartDoc() failed", e.what());
        return false;
    }
    // A device file gets the rendered PDF bytes written as they are. A CUPS destination gets a PDF
    // job.
    if (device_file(printer)) return print_raw(printer, file, pdf);
    auto job = server.submit_pdf(printer, file, pdf);
    if (!job) {
        report("StartDoc() failed", job.error());
        return false;
    }
    return true;
}

bool FILETOPRINTER(std::string_view file, std::string_view from_text, std::string_view to_text) {
    // An Esc still recorded from the printer prompt ends the call here with nothing sent.
    if (LASTKEY() == K_ESC) return false;
    // Missing bounds become 0 and 999999, so the whole file prints.
    const long from = from_text.empty() ? 0 : VAL(from_text);
    const long to = to_text.empty() ? 999999 : VAL(to_text);
    // Equal bounds also return false, so "5" to "5" sends nothing.
    if (from >= to) return false;
    // Label-printer file names, in any letter case, bypass the workstation printer and go raw to
    // that fixed destination.
    if (contains_any_case(file, "ELTRON") || contains_any_case(file, "ZEBRA")) {
        auto bytes = read_for_printing(file);
        return bytes && print_raw("ELTRON", file, *bytes);
    }
    const std::string printer = printer_name();
    // Only the exact type WIN32 renders to PDF. Any other value, including an empty one, sends the
    // bytes raw.
    if (ALLTRIM(vat_ini("PRINTERTYPE")) == "WIN32") return W32TYPEFILE(file, printer, 0, from, to);
    return PRNTYPEFILE(file, printer, 0, from, to);
}

}  // namespace sklad
