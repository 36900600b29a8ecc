#pragma once
// The total of the document being entered, over the workstation's entry table `dd` and the
// header's session variables. The arithmetic is ui/document_totals (shared with the printouts and
// the fiscal receipt); this file decides the rule for the document, normalises its lines and
// shows the figure.

#include <string>
#include <vector>

#include "ui/document_totals.h"

namespace sklad {

// Codes of JAKA_WARTOSC: none sums and shows; 111 and 999 also move line VAT to the per-rate rule
// (111 switches the rule on for documents not in gross mode; 999 closes or prints and keeps the
// result in M0_WARTOSC); 888 returns the total with the rounding differences and shows nothing.
constexpr int kTotalsAdjust = 111;
constexpr int kTotalsClose = 999;
constexpr int kTotalsQuiet = 888;

// Normalises the lines, computes, shows on row 23 and returns the total. `credit_check` is the
// second argument of the trade-credit check, which switches the per-rate rule off.
Decimal JAKA_WARTOSC(int code = 0, bool credit_check = false);
// The same with the whole breakdown (per rate, other codes, lines), for the save.
DocumentTotals entry_totals(int code = 0, bool credit_check = false);

// The totals of the entry into the header: M_WARTOSC the total, M_PODATEK the VAT inside it (what
// the editor frame's totals step calls).
void totals_into_header();

// Whether the per-rate rule applies to the document in the header (step before the lines; the
// lines' corrections may still switch it).
bool per_rate_rule(int code, bool credit_check);

// The VAT-rate check of a sale. Mode 1: 0 when every line's code is accepted; the count of
// suspicious lines when no standard rate (5, 8, 23) occurs; with both, -9 on RS kinds (unless an
// advance invoice: "ZALICZ" in a line name, the kind's description or the remarks), else -1.
// Mode 0 prints the list of suspicious lines and returns their count.
int DD_VAT(int mode);
// The check a sale passes before it is closed or printed (periods from 2011 on): doubtful rates
// are shown in the preview and must be accepted (mixed with standard rates: also the supervisor's
// password); wrong rates on an RS kind send the operator back to the lines. False: back to the lines.
bool vat_rates_accepted();
// The printed list of DD_VAT mode 0, line by line (without the form feed).
std::vector<std::string> suspicious_rates_report();

}  // namespace sklad
