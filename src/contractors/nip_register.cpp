/*
 * Runs the outside register program with the words vat.ini gives under NIP_COMMAND, followed by
 * NIP, the country (PL when the prefix is blank), the number, the absolute answer-file path and
 * the account. The program runs under a time limit, and its answer file is read afterwards. The
 * file is erased before the run and again after it, so a check reads only its own answer. Each
 * failure becomes NotVerified with a short reason: no number, no program, a file that cannot be
 * erased, a timeout, a failing exit, no answer file or an unreadable first line.
 * nip_register_check applies all this to the current record's REGON, taking NIP_KRAJ and NRBO only
 * when the table has those fields.
 */
#include "contractors/nip_register.h"

#include <filesystem>

#include "data/engine.h"
#include "platform/printer/command.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/pliki.h"
#include "printing/vat_ini.h"
#include "session/data.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

std::string letters_and_digits(std::string_view s) {
    std::string out;
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
}

RegisterCheck not_verified(std::string why) { return {RegisterAnswer::NotVerified, std::move(why)}; }

// The program's answer file as written: the first line decides, the second is shown.
RegisterCheck read_answer(const std::string& bytes) {
    const std::vector<TextLine> lines = split_lines(bytes);
    if (lines.empty()) return not_verified("pusta odpowiedz");
    // Each line is cut from the bytes by its start and length, then trimmed.
    auto line = [&](std::size_t i) { return platform::text::trim(std::string_view(bytes).substr(lines[i].start, lines[i].length)); };
    const std::string first = platform::text::ascii_upper(line(0));
    // The second line is converted from UTF-8 and cut to 60 characters. A one-line answer shows no
    // text.
    const std::string shown = lines.size() > 1 ? platform::text::from_utf8(line(1)).substr(0, 60) : std::string();
    // The first line is upper-cased before the comparison, so "t", "tak" and "Tak" are all
    // accepted.
    if (first == "T" || first == "TAK") return {RegisterAnswer::Valid, shown};
    if (first == "N" || first == "NIE") return {RegisterAnswer::Invalid, shown};
    return not_verified("nieczytelna odpowiedz");
}

}  // namespace

std::string register_answer_file() { return "rob\\NIP" + STR2(STACJA) + ".TXT"; }

RegisterCheck check_nip_register(std::string_view prefix, std::string_view number, std::string_view account,
                                 std::chrono::milliseconds limit) {
    const std::string nip = letters_and_digits(number);
    if (nip.empty()) return not_verified("brak NIPu");
    std::vector<std::string> argv = vat_ini_command("NIP_COMMAND");
    if (argv.empty()) return not_verified("brak programu (NipCommand)");
    // A stale answer of an earlier check must never be read as this one's.
    const std::string file = register_answer_file();
    // If the old answer cannot be erased, the program is not run at all.
    if (!FERASE(file)) return not_verified("nie moge usunac " + file);
    std::string country = letters_and_digits(prefix);
    if (country.empty()) country = "PL";
    const std::filesystem::path answer = std::filesystem::absolute(program_path_on_host(file));
    std::error_code ec;
    // Errors are ignored here; the directory is created so the program has somewhere to write its
    // answer.
    std::filesystem::create_directories(answer.parent_path(), ec);
    for (std::string a : {std::string("NIP"), country, nip, answer.string(), letters_and_digits(account)})
        argv.push_back(std::move(a));
    platform::printer::CommandOptions options;
    options.time_limit = limit;
    const platform::printer::CommandResult r = platform::printer::run_command(argv, options);
    RegisterCheck result;
    if (!r.started) result = not_verified("brak programu");
    else if (r.timed_out) result = not_verified("przekroczony czas");
    else if (!r.succeeded()) result = not_verified("blad programu");
    else if (const std::optional<std::string> bytes = MEMOREAD(file); !bytes) result = not_verified("brak odpowiedzi");
    else result = read_answer(*bytes);
    FERASE(file);
    return result;
}

void nip_register_check() {
    if (EOF() || FIELDPOS("REGON") == 0) return;
    const std::string nip = platform::text::trim(field_text("REGON"));
    const std::string prefix = FIELDPOS("NIP_KRAJ") > 0 ? field_text("NIP_KRAJ") : std::string();
    const std::string account = FIELDPOS("NRBO") > 0 ? field_text("NRBO") : std::string();
    _OKNO_("Sprawdzam NIP w rejestrze ...", "...");
    const RegisterCheck c = check_nip_register(prefix, nip, account);
    switch (c.answer) {
        case RegisterAnswer::Valid: _OKNO_("NIP " + nip + " - czynny podatnik VAT", 3); break;
        case RegisterAnswer::Invalid: _OKNO_("NIP " + nip + " - nie jest czynny w rejestrze", 3); break;
        case RegisterAnswer::NotVerified: _OKNO_("NIP niezweryfikowany: " + c.text, 3); break;
    }
    // The program's own line gets a second window only after a verified answer. For NotVerified,
    // the reason is already part of the first message.
    if (c.answer != RegisterAnswer::NotVerified && !c.text.empty()) _OKNO_(c.text, 3);
}

}  // namespace sklad
