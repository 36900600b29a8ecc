/*
 * Connects the list controls to the data layer through one stored provider routine. Each call to
 * TBROWSEDB, the expression form of TBCOLUMNNEW and DBEDIT asks the provider again. Each therefore
 * uses the work area that is selected at the time of that call.
 */
#include "ui/lists.h"

#include <stdexcept>

#include "ui/console.h"

namespace sklad {

namespace {

std::function<WorkAreaRows()>& provider() {
    // Stays empty until set_workarea_rows fills it; an empty routine makes selected_rows throw.
    static std::function<WorkAreaRows()> p;
    return p;
}

}  // namespace

void set_workarea_rows(std::function<WorkAreaRows()> p) { provider() = std::move(p); }

WorkAreaRows selected_rows() {
    if (!provider()) throw std::logic_error("no work areas: the data layer has not been installed");
    return provider()();
}

std::unique_ptr<Browse> TBROWSEDB(int top, int left, int bottom, int right) {
    return std::make_unique<Browse>(app_console(), top, left, bottom, right, selected_rows().rows);
}

BrowseColumn TBCOLUMNNEW(std::string heading, std::function<platform::Value()> value, std::string picture) {
    return BrowseColumn(std::move(heading), std::move(value), std::move(picture));
}

BrowseColumn TBCOLUMNNEW(std::string heading, std::string_view expression, std::string picture) {
    // A bad expression text throws here, when the column is made.
    return BrowseColumn(std::move(heading), selected_rows().compile(expression), std::move(picture));
}

void DBEDIT(int top, int left, int bottom, int right, const std::vector<std::string>& columns,
            std::function<int(int mode, int column)> user, const std::vector<std::string>& pictures,
            const std::vector<std::string>& headings, std::string_view head_sep, std::string_view col_sep,
            std::string_view foot_sep, const std::vector<std::function<platform::Value()>>& code) {
    // Fetched once, so every column is compiled over the same area whose rows are listed.
    WorkAreaRows area = selected_rows();
    platform::console::DbeditSpec spec;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A code entry is used only when it exists and is set; otherwise the column's text is
        // compiled. A missing heading falls back to that text.
        const bool coded = i < code.size() && code[i];
        spec.columns.push_back(coded ? code[i] : area.compile(columns[i]));
        spec.headings.push_back(i < headings.size() ? headings[i] : columns[i]);
    }
    spec.pictures = pictures;
    // Empty head and column separators leave the spec's defaults; the foot separator is copied
    // even when empty.
    if (!head_sep.empty()) spec.head_sep = head_sep;
    if (!col_sep.empty()) spec.col_sep = col_sep;
    spec.foot_sep = foot_sep;
    spec.user = std::move(user);
    platform::console::dbedit(app_console(), top, left, bottom, right, area.rows, spec);
}

}  // namespace sklad
