#pragma once
// The record layouts of the catalogue's tables, as structure strings for TWORZ: the table's path,
// then name, type, width and decimals per field. Optional groups are switched on by marker files
// in the working folder (tested each time a layout is asked for) and, where a group says so, by
// the fields the table already has, so that an upgrade never drops them.

#include <string>
#include <string_view>
#include <vector>

#include "data/engine.h"

namespace sklad {

using Fields = std::vector<FieldDef>;

// Width texts of the bar-code and lot fields as structure strings write them: "20", "18", "16",
// "14" or "13" (markers KOD20.TXT, KOD18.TXT, KOD16.TXT, KOD14.TXT, the first found); "10" with
// PARTIA10.TXT, else " 5".
std::string KOD14();
std::string PARTIA5();

// The field of that name (any letter case) in `fields`; nullptr when there is none.
const FieldDef* find_field(const Fields& fields, std::string_view name);
bool has_field(const Fields& fields, std::string_view name);

// A structure string built group by group: the path, then each group of fields written as the
// program writes them ("MAG       ,C,  1,  0,INDEKS    ,C,  8,  0").
class StructureText {
  public:
    explicit StructureText(std::string_view path) : text_(path) {}
    StructureText& operator<<(std::string_view group) {
        text_ += ',';
        text_ += group;
        return *this;
    }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

// One field's group with a width given as text (KOD14(), PARTIA5()): name padded to 10, the
// width right-aligned in 3.
std::string field_group(std::string_view name, char type, std::string_view width, int decimals = 0);

// Stock cards, entry lines and document lines (layouts_stock.cpp).
std::string structure_as(std::string_view path, const Fields& existing = {});
std::string structure_dd(std::string_view path);
std::string structure_dd_qr(std::string_view path);
std::string structure_dow(std::string_view path, const Fields& existing = {});
std::string structure_dow_qr(std::string_view path, const Fields& existing = {});

// Headers, settlements, kinds, accounts, rates (layouts_trade.cpp).
std::string structure_dowod(std::string_view path, const Fields& existing = {});
std::string structure_fa_n(std::string_view path, const Fields& existing = {});
std::string structure_fa_nx(std::string_view path, const Fields& existing = {});
std::string structure_rob_fa_n(std::string_view path);
std::string structure_slow(std::string_view path, const Fields& existing = {});
std::string structure_pk(std::string_view path, const Fields& existing = {});
std::string structure_wal(std::string_view path, const Fields& existing = {});

// The firm table and the contractor files (layouts_parties.cpp). `slots` is the width of ST.
std::string structure_firma(std::string_view path, int slots);
std::string structure_zo(std::string_view path, const Fields& existing = {});
std::string structure_zd(std::string_view path, const Fields& existing = {});
std::string structure_zp(std::string_view path, const Fields& existing = {});
std::string structure_zf(std::string_view path, const Fields& existing = {});
std::string structure_zn(std::string_view path, const Fields& existing = {});

}  // namespace sklad
