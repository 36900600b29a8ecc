/*
 * Turns a spool file of a printout into an A4 PDF, and builds the PDF paths that printouts and
 * documents ask for. TWORZ_PDF reads the whole file. On a dot-matrix printer kind it first
 * rewrites ESC/P font codes from rob as PCL ones. It then splits the bytes into lines and passes
 * each line through KODUJ, which reads font strings and control sequences into runs of Unicode
 * text in the headline or normal font. Runs are drawn left to right at fixed advances, with block
 * characters as filled rectangles, and the headline flag carries from line to line until another
 * font string. The two PDF_WYDRUKU forms and document_pdf only choose a name and folder and then
 * call TWORZ_PDF.
 */
#include "printing/pdf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "data/access.h"
#include "platform/printer/pdf.h"
#include "platform/text/cp852.h"
#include "platform/text/overstrike.h"
#include "printing/kody.h"
#include "printing/pliki.h"
#include "printing/pytania.h"
#include "session/data.h"
#include "session/printing.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/format.h"

namespace sklad {

namespace pp = platform::printer;
namespace fs = std::filesystem;

namespace {

// Page geometry: A4, 60 lines a page from (22, 820) down in steps of 13 points.
constexpr int kLinesPerPage = 60;
// kBottom is the lowest baseline: once y reaches it a new page starts. From kTop the sixtieth line
// sits at 820 − 59 × 13 = 53, and y then falls to 40, so both page limits meet at the same line.
constexpr double kLeft = 22, kTop = 820, kStep = 13, kBottom = 40;
// The fonts' sizes and advances (thousandths of the size) that the page layout is made for.
constexpr double kHeadSize = 16, kHeadAdvance = 775, kNormSize = 8, kNormAdvance = 467;
// Points right of the line's start at which the rest of a buyer or recipient headline is drawn;
// KODUJ gives it as that run's x.
constexpr double kBuyerShift = 145;
// Pixel size of LOGO.data: it is drawn only when it holds exactly 659 × 144 × 3 = 284,688 bytes,
// three per pixel.
constexpr int kLogoWidth = 659, kLogoHeight = 144;

// A PCL font string (pcl_font) at `at`: its length and point size.
struct PclFont {
    std::size_t length;
    int points;
};
// Matches kParts in order at `at`, each after its own ESC byte. A '#' in a part takes one to four
// digits, and the digits of the fifth part become the point size. Any mismatch, a missing digit or
// the end of the string gives nullopt, so only a complete string counts as a font.
std::optional<PclFont> pcl_font_at(std::string_view s, std::size_t at) {
    static constexpr std::string_view kParts[] = {"&l0O", "(10U", "(s0P", "(s#H", "(s#V", "(s0S", "(s#B", "(s4101T", "(s2Q"};
    std::size_t i = at;
    int points = 0;
    for (std::size_t part = 0; part < std::size(kParts); ++part) {
        if (i >= s.size() || s[i] != ESC) return std::nullopt;
        ++i;
        for (char p : kParts[part]) {
            if (p != '#') {
                if (i >= s.size() || s[i] != p) return std::nullopt;
                ++i;
                continue;
            }
            int value = 0, digits = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < 4) {
                value = value * 10 + (s[i++] - '0');
                ++digits;
            }
            if (digits == 0) return std::nullopt;
            if (part == 4) points = value;
        }
    }
    return PclFont{i - at, points};
}

// The length of any other control sequence at `at` (which holds ESC).
std::size_t escape_length(std::string_view s, std::size_t at) {
    // An ESC as the last byte takes the rest of the string, so the caller's index never runs past
    // the end.
    if (at + 1 >= s.size()) return s.size() - at;
    const unsigned char c = static_cast<unsigned char>(s[at + 1]);
    // Second bytes 0x22 to 0x2F other than '-' start a parameterised sequence that runs through
    // the first byte from 0x40 to 0x5E; for example ESC "&l0O" is 5 bytes. With no such byte the
    // sequence takes the rest of the string.
    if (c >= 0x21 && c <= 0x2F && c != '!' && c != '-') {  // PCL: up to an upper-case letter
        std::size_t i = at + 2;
        while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x5E)) ++i;
        return std::min(i + 1, s.size()) - at;
    }
    // These codes take one parameter byte, three bytes in all, cut short at the end of the string;
    // every other sequence is two bytes.
    if (c == '!' || c == '3' || c == '-' || c == 'A' || c == 'W' || c == 'J' || c == 'x')
        return std::min<std::size_t>(3, s.size() - at);
    return 2;
}

// ESC/P font codes as the PCL strings the PDF reads (dot-matrix printer kinds).
std::string escp_to_pcl(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Only ESC '3' and ESC '!' with two more bytes after the ESC are rewritten; every other
        // byte is copied as it is.
        if (in[i] != ESC || i + 2 >= in.size() || (in[i + 1] != '3' && in[i + 1] != '!')) {
            out += in[i];
            continue;
        }
        const char code = in[i + 1], n = in[i + 2];
        i += 2;
        // ESC '3' and its parameter are dropped.
        if (code == '3') continue;
        if (n == '!') {
            out += pcl_heading();
        } else if (n == '\x01') {
            // ESC '!' 0x01 counts only when ESC '!' 0x05 follows at once; both are then replaced
            // by one normal string, and on its own it is dropped.
            if (in.substr(i + 1, 3) == std::string_view("\x1b!\x05", 3)) {
                out += pcl_normal();
                i += 3;
            }
        } else {
            // Any other ESC '!' parameter becomes the normal font.
            out += pcl_normal();
        }
    }
    return out;
}

// True for program paths in the rob folder, with either separator and in any case.
bool in_rob(std::string_view file) {
    std::string f = UPPER(file);
    return f.starts_with("ROB\\") || f.starts_with("ROB/");
}

std::u32string unicode(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    // An empty result adds nothing to the run and does not count as text seen in KODUJ.
    if (b == 0xC4) return U"\u2014";
    if (b == 0xFF) return U" ";
    if (b == 0xAE || b == 0xAF || b < 0x20 || b == 0x7F) return U"";
    return std::u32string(1, platform::text::to_unicode(b));
}

std::string base_name(std::string_view file) {
    std::size_t slash = file.find_last_of("\\/");
    // Without a separator the whole path is the name, and without a dot rfind gives npos and the
    // name stays whole; rob\wydruk01.prn gives wydruk01.
    std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    return std::string(name.substr(0, name.rfind('.')));
}

// Kind and number as they go into a file name: trimmed, no separators.
std::string name_part(std::string_view s) {
    // Separators and control bytes become underscores so that a part cannot reach into another
    // folder; "12/A" becomes "12_A".
    std::string out = ALLTRIM(s);
    for (char& c : out)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    return out;
}

std::string creation_date() {
    std::string t = TIME();
    t.erase(std::remove(t.begin(), t.end(), ':'), t.end());
    // PDF date string: "D:", the date as dtos gives it, the time with its colons removed, and a
    // fixed offset.
    return "D:" + DATE().dtos() + t + "+01'00'";
}

}  // namespace

std::vector<PdfRun> KODUJ(std::string_view line, bool& headline) {
    std::vector<PdfRun> runs;
    // A line beginning ESC "I;" gives no runs and leaves `headline` as it was.
    if (line.substr(0, 3) == "\x1bI;") return runs;
    bool text_seen = false;
    bool buyer = false;  // the buyer's headline: the rest of the line goes further right
    // The buyer layout needs three things in a row: a font string of at least 14 points at the
    // very start, one of the two 12-byte labels right after it, and a second font string right
    // after the label.
    if (auto head = pcl_font_at(line, 0); head && head->points >= 14) {
        std::string_view label = line.substr(head->length, 12);
        buyer = (label == "Nabywca   : " || label == "Odbiorca  : ") && pcl_font_at(line, head->length + 12);
    }
    // Switches to font h. It does nothing when the last run already has that font, retypes an
    // empty last run instead of leaving it empty, and otherwise starts a new run. `headline` is
    // set on each switch, which is how the font carries to the next line.
    auto font = [&](bool h) {
        if (!runs.empty() && runs.back().headline == h) return;
        headline = h;
        if (!runs.empty() && runs.back().text.empty()) {
            runs.back().headline = h;
            return;
        }
        runs.push_back({h, {}, std::nullopt});
    };
    // This first call always pushes a run because runs is empty, so runs.back() exists for every
    // later step.
    font(headline);
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ESC) {
            if (auto pcl = pcl_font_at(line, i)) {
                const bool was_text = text_seen;
                // A font string before any text picks F1 at 14 points or more and F2 below; once
                // text has been seen, any font string goes to F2.
                font(text_seen ? false : pcl->points >= 14);
                if (buyer && was_text) {
                    // The text after the label's closing font string goes into a run placed
                    // kBuyerShift right of the line start. The empty run that font() just pushed
                    // is erased at the end.
                    runs.push_back({false, {}, kBuyerShift});
                    buyer = false;
                }
                i += pcl->length;
                continue;
            }
            // ESC/P font codes act only before any text; after text they are skipped like any
            // other sequence.
            if (!text_seen && i + 2 < line.size() && (line[i + 1] == '3' || line[i + 1] == '!')) {
                const char n = line[i + 2];
                if (line[i + 1] == '3' && (n == ' ' || n == '\x1c')) font(true);
                if (line[i + 1] == '!' && (n == '!' || n == '\x11' || n == '\x01')) font(true);
                if (line[i + 1] == '!' && n == '\x05') font(false);
            }
            // Font strings and every other sequence are skipped by their length, never drawn.
            i += escape_length(line, i);
            continue;
        }
        if (c == '\b') {
            // letter, backspace, mark: the letter the overstrike table gives, or the bare letter
            if (i + 1 < line.size()) {
                // The backspace and the byte after it are both consumed. The previous letter is
                // replaced only when it maps back to a code-page byte and the table has a letter
                // for that pair; otherwise it stays bare. A backspace as the last byte is just
                // dropped.
                std::u32string& text = runs.back().text;
                if (!text.empty()) {
                    int b = platform::text::from_unicode(text.back());
                    if (b >= 0)
                        if (auto letter = platform::text::compose_overstrike(static_cast<char>(b), line[i + 1]))
                            text.back() = platform::text::to_unicode(static_cast<unsigned char>(*letter));
                }
                ++i;
            }
            ++i;
            continue;
        }
        std::u32string u = unicode(c);
        if (!u.empty()) {
            runs.back().text += u;
            text_seen = true;
        }
        ++i;
    }
    // Runs that got no text, such as a font switch at the end of a line, are removed, so an
    // all-control line gives an empty vector.
    std::erase_if(runs, [](const PdfRun& r) { return r.text.empty(); });
    return runs;
}

bool TWORZ_PDF(std::string_view source, std::string_view pdf) {
    auto bytes = MEMOREAD(source);
    if (!bytes) {
        _OKNO_("Brak " + std::string(source));
        return false;
    }
    // The message area is saved before any message and restored on return; on failure it is also
    // restored before the error messages.
    const ScreenImage area = SAVESCREEN(15, 30, 20, 72);
    // The rewritten bytes are also kept in this workstation's rob\pdfNN.txt, and the PDF is made
    // from them rather than from the source as read.
    if (!pcl_printer() && in_rob(source)) {
        _OKNO_("Tworze " + std::string(pdf) + " z " + std::string(source), "...");
        *bytes = escp_to_pcl(*bytes);
        MEMOWRIT("rob\\pdf" + STR2(STACJA) + ".txt", *bytes);
    } else {
        _OKNO_("Tworze " + std::string(pdf), "...");
    }
    bool ok = false;
    try {
        pp::PdfDocument doc;
        doc.set_info({"Faktura w formacie PDF", "TOLBERG", "TOLBERG", "VAT TO PDF", creation_date()});
        // Horizontal scaling for each font: a hundred times the advance the layout wants, over the
        // width char_width reports for that size. The wanted advance is 16 × 775 / 1000 = 12.4
        // points for F1 and 8 × 467 / 1000 = 3.736 for F2, so every character lands on a fixed
        // grid.
        const double head_stretch = kHeadAdvance * kHeadSize / 10 / doc.char_width(pp::PdfFont::Regular, kHeadSize);
        const double norm_stretch = kNormAdvance * kNormSize / 10 / doc.char_width(pp::PdfFont::Regular, kNormSize);
        const std::vector<TextLine> lines = split_lines(*bytes);
        bool headline = false;
        // Starting y at kBottom forces a new page on the first line.
        double y = kBottom;
        // The n == 0 case runs once even for an empty file, so it still yields one page, with the
        // logo, before the break.
        for (std::size_t n = 0; n < lines.size() || n == 0; ++n) {
            if (n % kLinesPerPage == 0 || y <= kBottom) {
                doc.add_page();
                y = kTop;
                // The logo goes on the first page only, and only when LOGO.data exists and has the
                // exact pixel size.
                if (doc.page_count() == 1) {
                    auto logo = FILE_X("LOGO.data") ? MEMOREAD("LOGO.data") : std::nullopt;
                    if (logo && logo->size() == static_cast<std::size_t>(kLogoWidth * kLogoHeight * 3))
                        doc.picture_rgb(7.5, pp::kA4Height - 127 - 7.5, 580, 127, kLogoWidth, kLogoHeight, *logo);
                }
            }
            if (n >= lines.size()) break;
            std::string_view text = std::string_view(*bytes).substr(lines[n].start, lines[n].length);
            double x = kLeft;
            for (PdfRun run : KODUJ(text, headline)) {
                // A run with its own x starts there; otherwise it follows straight on from the
                // previous run's last character.
                if (run.x) x = kLeft + *run.x;
                const double size = run.headline ? kHeadSize : kNormSize;
                const double advance = (run.headline ? kHeadAdvance : kNormAdvance) * size / 1000;
                // Block characters fill their cell, so that printed codes join without gaps.
                for (std::size_t i = 0; i < run.text.size(); ++i) {
                    const char32_t c = run.text[i];
                    if (c != U'\u2588' && c != U'\u2584' && c != U'\u2580') continue;
                    // Cells are drawn from a quarter step below the baseline. A full block fills
                    // the whole 13-point step, a lower half the bottom 6.5 points and an upper
                    // half the top 6.5. The character then becomes a blank, so the text keeps its
                    // length and the next run keeps its position.
                    const double bottom = y - kStep / 4, cx = x + advance * static_cast<double>(i);
                    if (c == U'\u2588') doc.rectangle(cx, bottom, advance, kStep, 0, true);
                    else doc.rectangle(cx, c == U'\u2580' ? bottom + kStep / 2 : bottom, advance, kStep / 2, 0, true);
                    run.text[i] = U' ';
                }
                doc.text(x, y, pp::PdfFont::Regular, size, run.text, run.headline ? head_stretch : norm_stretch);
                // x moves on by the run's character count, blanks included.
                x += static_cast<double>(run.text.size()) * advance;
            }
            y -= kStep;
        }
        fs::path target = program_path_on_host(pdf);
        std::error_code ec;
        // Errors making the folder are ignored here; a failing save throws and is reported by the
        // catch.
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        doc.save(target);
        ok = true;
    } catch (const std::exception& e) {
        RESTSCREEN(15, 30, 20, 72, area);
        _OKNO_("Nie utworzono " + std::string(pdf), 3);
        // The exception text is shown in the program's code page, cut to 41 characters.
        _OKNO_(platform::text::from_utf8(e.what()).substr(0, 41), 3);
    }
    RESTSCREEN(15, 30, 20, 72, area);
    return ok;
}

std::string PDF_WYDRUKU(std::string_view spool) {
    std::string name = ask_text(24, 0, "nazwa pliku PDF:", "", 30);
    // Esc gives no PDF; an empty name falls back to the spool file's base name.
    if (LASTKEY() == K_ESC) return {};
    if (name.empty()) name = base_name(spool);
    std::string pdf = export_file("PDF", name, ".PDF");
    // An empty path from export_file and a failed creation both give "".
    if (pdf.empty() || !TWORZ_PDF(spool, pdf)) return {};
    return pdf;
}

std::string PDF_WYDRUKU(std::string_view kind, std::string_view number, std::string_view folder,
                        std::string_view source) {
    const std::string dir = folder.empty() ? std::string("PDF") : std::string(folder);
    // For example, kind "FV" and number "12/A" with no folder give PDF\FV_12_A.PDF.
    const std::string pdf = dir + "\\" + name_part(kind) + "_" + name_part(number) + ".PDF";
    // Returns "" without making anything when FUN_FOLDER fails for the folder.
    if (!FUN_FOLDER(dir)) return {};
    return TWORZ_PDF(source.empty() ? std::string_view(PLIK) : source, pdf) ? pdf : std::string();
}

std::string document_pdf(std::string_view kind, std::string_view number, std::string_view opis,
                          std::string_view source) {
    // The match ignores case, so option words such as "druk pdf" qualify.
    if (!contains_any_case(opis, "PDF")) return {};
    const std::string pdf = PDF_WYDRUKU(kind, number, "PDF", source);
    if (pdf.empty()) return {};
    const std::string name = name_part(kind) + "_" + name_part(number) + ".PDF";
    // The printer kind is asked for a drive first, then the option words in upper case; with
    // neither, the copy goes to OFERTA.
    std::optional<char> drive = pdf_drive(M_DRUKARKA);
    if (!drive) drive = pdf_drive(UPPER(opis));
    const std::string dir = drive ? std::string(1, *drive) + ":\\PDF\\" + HH : std::string("OFERTA");
    // The PDF made in PDF is returned even when the copy folder or the copy fails; only a failed
    // copy is reported.
    if (!FUN_FOLDER(dir)) return pdf;
    std::error_code ec;
    // An existing copy of the same name is overwritten.
    fs::copy_file(program_path_on_host(pdf), program_path_on_host(dir + "\\" + name), fs::copy_options::overwrite_existing, ec);
    if (ec) _OKNO_("Nie skopiowano " + name, 3);
    return pdf;
}

}  // namespace sklad
