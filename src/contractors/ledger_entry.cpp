// Entries between the tables and the Entry value: fa_N, the journal fa_nx and the workstation's
// list share the entry fields; each table may lack the optional ones.
#include "contractors/ledger.h"

namespace sklad {

namespace {

// Each getter checks for the field first, so a table without it gives empty text, a default
// Decimal or a default Date, and one Entry reads the same from fa_N, fa_nx or the list.
std::string text_of(std::string_view name) {
    return FIELDPOS(name) > 0 ? field_text(name) : std::string();
}
Decimal number_of(std::string_view name) {
    return FIELDPOS(name) > 0 ? field_number(name) : Decimal();
}
Date date_of(std::string_view name) {
    return FIELDPOS(name) > 0 ? FD(name) : Date();
}

// A field the selected table lacks is skipped without notice, so writing an Entry never fails on a
// narrower table.
void put(std::string_view name, const Value& v) {
    if (FIELDPOS(name) > 0) FIELDPUT(name, v);
}

}  // namespace

Entry read_entry() {
    Entry e;
    e.R_P = text_of("R_P");
    e.RD = text_of("RD");
    e.NRD = text_of("NRD");
    e.DATA = date_of("DATA");
    e.MAG = text_of("MAG");
    e.TRESC = text_of("TRESC");
    e.KTO = text_of("KTO");
    e.ODB = text_of("ODB");
    e.OBWN = number_of("OBWN");
    e.OBMA = number_of("OBMA");
    e.TERMIN = date_of("TERMIN");
    e.SPZ = text_of("SPZ");
    e.TEZ = number_of("TEZ");
    e.ZAP = text_of("ZAP");
    e.WALUTA_X = text_of("WALUTA_X");
    e.WALUTA = text_of("WALUTA");
    e.KURS = number_of("KURS");
    // recno is the selected area's current record when read; write_entry never writes it back.
    e.recno = RECNO();
    return e;
}

// Writes onto whatever record is current in the selected area, so the caller positions or appends,
// and holds the lock, first, as append_locked does after ADD_REC.
void write_entry(const Entry& e) {
    put("R_P", e.R_P);
    put("RD", e.RD);
    put("NRD", e.NRD);
    put("DATA", e.DATA);
    put("MAG", e.MAG);
    put("TRESC", e.TRESC);
    put("KTO", e.KTO);
    put("ODB", e.ODB);
    put("OBWN", e.OBWN);
    put("OBMA", e.OBMA);
    put("TERMIN", e.TERMIN);
    put("SPZ", e.SPZ);
    put("TEZ", e.TEZ);
    put("ZAP", e.ZAP);
    put("WALUTA_X", e.WALUTA_X);
    put("WALUTA", e.WALUTA);
    put("KURS", e.KURS);
}

}  // namespace sklad
