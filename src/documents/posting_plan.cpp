/*
 * Builds posting plans and turns them into text and back. card_step adds a card's changes into a
 * list kept sorted by warehouse and index. to_text writes a plan as tag=value lines closed by an
 * end line. plan_from_text reads such text back and refuses anything torn, out of place or
 * unsorted. Typed field lines (C., N., D., L.) follow the step they belong to, so the writer and
 * the reader must keep the same section order.
 */
#include "documents/posting_plan.h"

#include <algorithm>

#include "data/posting_intent.h"

namespace sklad {

using platform::Date;

// Returns the card for (mag, indeks), inserting an empty one at its sorted place when it is
// absent, so repeated lines of one item add into a single step. The returned reference is
// invalidated by the next insertion into plan.cards.
CardStep& card_step(Plan& plan, const std::string& mag, const std::string& indeks) {
    auto less = [](const CardStep& c, const std::pair<std::string, std::string>& k) {
        return std::make_pair(c.mag, c.indeks) < k;
    };
    const std::pair<std::string, std::string> key{mag, indeks};
    auto it = std::lower_bound(plan.cards.begin(), plan.cards.end(), key, less);
    if (it != plan.cards.end() && it->mag == mag && it->indeks == indeks) return *it;
    CardStep c;
    c.mag = mag;
    c.indeks = indeks;
    return *plan.cards.insert(it, std::move(c));
}

namespace {

std::string number(const Decimal& d) { return d.to_plain(); }

void add(std::string& out, std::string_view tag, std::string_view value) {
    out += tag;
    out += '=';
    out += escape_line(value);
    out += '\n';
}

// Each field becomes one line whose tag carries its type letter and its name, e.g. a Decimal field
// X becomes N.X=value. The reader rebuilds the same Value alternative from that letter.
void add_fields(std::string& out, const FieldValues& fields) {
    for (const auto& [name, value] : fields) {
        if (const auto* s = std::get_if<std::string>(&value)) add(out, "C." + name, *s);
        else if (const auto* d = std::get_if<Decimal>(&value)) add(out, "N." + name, number(*d));
        else if (const auto* t = std::get_if<Date>(&value)) add(out, "D." + name, t->dtos());
        else if (const auto* b = std::get_if<bool>(&value)) add(out, "L." + name, *b ? "T" : "F");
    }
}

std::optional<Decimal> dec(const std::string& s) { return Decimal::parse(s); }

}  // namespace

// The order is fixed: the plan's own tags, the counter, deletions, puts, cards, then the
// contractor, with each step's own tags before its fields. The closing end line lets the reader
// tell a file cut off mid-write from a whole one.
std::string to_text(const Plan& p) {
    std::string out;
    add(out, "plan", p.id);
    add(out, "state", p.state);
    add(out, "rd", p.rd);
    add(out, "nrd", p.nrd);
    add(out, "report", p.report ? "T" : "F");
    add(out, "entry", p.entry);
    if (p.counter) {
        add(out, "counter", p.counter->rd);
        add(out, "to", std::to_string(p.counter->to));
    }
    for (const DeleteStep& d : p.deletes) {
        add(out, "delete", d.alias);
        add(out, "key", d.key);
        add_fields(out, d.values);
    }
    for (const PutStep& s : p.puts) {
        add(out, "put", s.alias);
        add(out, "key", s.key);
        add_fields(out, s.values);
    }
    for (const CardStep& c : p.cards) {
        add(out, "card", c.mag);
        add(out, "indeks", c.indeks);
        add(out, "ilosc", number(c.d_ilosc));
        add(out, "b_p_i", number(c.d_b_p_i));
        add(out, "b_r_i", number(c.d_b_r_i));
        add(out, "b_r_i_sd", number(c.d_b_r_i_sd));
        add(out, "rezerwa0", number(c.d_rezerwa0));
        add_fields(out, c.set);
    }
    if (p.contractor) {
        add(out, "contractor", p.contractor->kto);
        add(out, "odb", p.contractor->odb);
        add(out, "obwn", number(p.contractor->d_obwn));
        add(out, "obma", number(p.contractor->d_obma));
    }
    add(out, "end", "");
    return out;
}

// Parses line by line, keeping the current section in `in` and the field list that typed lines
// append to in `fields`. Any malformed line makes the result nullopt rather than a partial plan.
std::optional<Plan> plan_from_text(std::string_view text) {
    Plan p;
    FieldValues* fields = nullptr;
    enum class In { Plan, Counter, Delete, Put, Card, Contractor } in = In::Plan;
    bool ended = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        // Text whose last line has no newline is a torn write.
        if (nl == std::string_view::npos) return std::nullopt;
        const std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        const std::size_t eq = line.find('=');
        // Only the first '=' splits the line, so a value may itself contain '='. Any line after
        // end is rejected.
        if (eq == std::string_view::npos || ended) return std::nullopt;
        const std::string tag(line.substr(0, eq));
        const std::string value = unescape_line(line.substr(eq + 1));
        auto decimal = [&](Decimal& into) {
            auto d = dec(value);
            if (!d) return false;
            into = *d;
            return true;
        };
        if (tag.size() > 2 && tag[1] == '.') {
            // Typed lines are only valid after a delete, put or card. In the plan, counter or
            // contractor section there is no list to take them.
            if (!fields) return std::nullopt;
            const std::string name = tag.substr(2);
            switch (tag[0]) {
                case 'C': fields->emplace_back(name, Value(value)); break;
                case 'N': {
                    auto d = dec(value);
                    if (!d) return std::nullopt;
                    fields->emplace_back(name, Value(*d));
                    break;
                }
                case 'D': {
                    // Eight spaces stand for a blank date and give an empty Date instead of going
                    // through from_dtos.
                    auto d = value == "        " ? std::optional<Date>(Date()) : Date::from_dtos(value);
                    if (!d) return std::nullopt;
                    fields->emplace_back(name, Value(*d));
                    break;
                }
                // Any value other than T reads as false.
                case 'L': fields->emplace_back(name, Value(value == "T")); break;
                default: return std::nullopt;
            }
            continue;
        }
        bool ok = true;
        if (tag == "plan") p.id = value;
        else if (tag == "state") p.state = value;
        else if (tag == "rd" && in == In::Plan) p.rd = value;
        else if (tag == "nrd") p.nrd = value;
        else if (tag == "report") p.report = value == "T";
        else if (tag == "entry") p.entry = value;
        else if (tag == "counter") p.counter = CounterStep{value, 0}, in = In::Counter, fields = nullptr;
        else if (tag == "to" && in == In::Counter) {
            Decimal d;
            ok = decimal(d);
            p.counter->to = d.to_int();
        } else if (tag == "delete") {
            // The key line that follows is attached to the step just opened.
            p.deletes.push_back({value, "", {}});
            in = In::Delete;
            fields = &p.deletes.back().values;
        } else if (tag == "put") {
            p.puts.push_back({value, "", {}});
            in = In::Put;
            fields = &p.puts.back().values;
        } else if (tag == "key" && in == In::Delete) p.deletes.back().key = value;
        else if (tag == "key" && in == In::Put) p.puts.back().key = value;
        else if (tag == "card") {
            p.cards.push_back({});
            p.cards.back().mag = value;
            in = In::Card;
            fields = &p.cards.back().set;
        } else if (in == In::Card && tag == "indeks") p.cards.back().indeks = value;
        else if (in == In::Card && tag == "ilosc") ok = decimal(p.cards.back().d_ilosc);
        else if (in == In::Card && tag == "b_p_i") ok = decimal(p.cards.back().d_b_p_i);
        else if (in == In::Card && tag == "b_r_i") ok = decimal(p.cards.back().d_b_r_i);
        else if (in == In::Card && tag == "b_r_i_sd") ok = decimal(p.cards.back().d_b_r_i_sd);
        else if (in == In::Card && tag == "rezerwa0") ok = decimal(p.cards.back().d_rezerwa0);
        else if (tag == "contractor") {
            p.contractor = ContractorStep{value, "", {}, {}};
            in = In::Contractor;
            fields = nullptr;
        } else if (in == In::Contractor && tag == "odb") p.contractor->odb = value;
        else if (in == In::Contractor && tag == "obwn") ok = decimal(p.contractor->d_obwn);
        else if (in == In::Contractor && tag == "obma") ok = decimal(p.contractor->d_obma);
        else if (tag == "end") ended = true;
        else ok = false;
        // An unknown tag, a tag in the wrong section, or a number that does not parse rejects the
        // plan.
        if (!ok) return std::nullopt;
    }
    // A missing end line or an empty plan id also rejects it.
    if (!ended || p.id.empty()) return std::nullopt;
    // The lock order depends on the cards being sorted; a file that says otherwise is not ours.
    for (std::size_t i = 1; i < p.cards.size(); ++i)
        if (std::make_pair(p.cards[i - 1].mag, p.cards[i - 1].indeks) >= std::make_pair(p.cards[i].mag, p.cards[i].indeks))
            return std::nullopt;
    return p;
}

}  // namespace sklad
