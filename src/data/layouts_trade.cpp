// Layouts of the document headers, settlements and their journal, document kinds, cash
// accounts and exchange rates.
#include "data/access.h"
#include "data/layouts.h"

namespace sklad {

// Builds the document-header layout as one list of entries, each read as name, type, width and
// decimals. The optional fields appear only when their marker file exists, and always at the same
// place in the order.
std::string structure_dowod(std::string_view path, const Fields& existing) {
    StructureText s(path);
    s << "R_P       ,C,  1,  0,S_Z       ,C,  1,  0,RD        ,C,  3,  0,NRD       ,C,  8,  0,"
         "DATA      ,D,  8,  0,DATA_WYD  ,D,  8,  0,MAG       ,C,  1,  0,KTO       ,C,  1,  0,"
         "ODB       ,C,  8,  0,NIP_KRAJ  ,C,  2,  0,REGON     ,C, 13,  0,NODB      ,C, 50,  0,"
         "NODB1     ,C, 50,  0";
    // NODB2 comes directly after NODB1, and only when NODB2.TXT exists.
    if (FILE_X("NODB2.TXT")) s << "NODB2     ,C, 50,  0";
    // The UODB group is 35 wide when UODB35.TXT exists and 25 wide otherwise.
    s << field_group("UODB", 'C', FILE_X("UODB35.TXT") ? "35" : "25");
    s << "KODB      ,C,  6,  0,MODB      ,C, 20,  0,ODBIORCA  ,C,254,  0,ODBIORC1  ,C, 50,  0,"
         "WARTOSC0  ,N, 16,  2,NETTO     ,N, 18,  4,VAT       ,N, 14,  4,RESZTA    ,N, 14,  2,"
         "RESZTA0   ,C,  2,  0,RESZTA_P  ,N, 10,  2,SPZ       ,C,  1,  0,TEZ       ,N,  4,  0,"
         "KWOTA     ,N, 16,  2";
    // The three second-payment fields come only as a group, all of them or none.
    if (FILE_X("KWOTA2.TXT")) s << "SPZ2      ,C,  1,  0,TEZ2      ,N,  4,  0,KWOTA2    ,N, 12,  2";
    s << "ZAP       ,C,  1,  0,OPERATOR  ,C,  1,  0,KIER      ,C,  3,  0,KOMU      ,C,  8,  0,"
         "AUTO      ,C,  8,  0,OPA       ,N, 14,  2";
    if (FILE_X("NR_BANKU.TXT")) s << "NR_BANKU  ,N,  1,  0";
    // Any one of the three marker files is enough to add both ADRES and NR_ZAM.
    if (FILE_X("ADRES.TXT") || FILE_X("ADRESPLA.TXT") || FILE_X("SPEC.TXT"))
        s << "ADRES     ,C, 50,  0,NR_ZAM    ,C, 30,  0";
    s << "JEZYK     ,C,  1,  0,WALUTA_X  ,C,  1,  0,WALUTA    ,C,  3,  0,KURS      ,N, 12,  6,"
         "DATA_KURSU,D,  8,  0,DOLAR     ,N, 14,  2,KURS_1    ,N, 12,  6";
    if (FILE_X("BONY.TXT"))
        s << "B100      ,N,  2,  0,B50       ,N,  2,  0,B20       ,N,  2,  0,B10       ,N,  2,  0,"
             "B05       ,N,  2,  0";
    // WAGA is also kept when the table being rebuilt already has it, so it is not dropped once the
    // marker files are gone.
    if (has_field(existing, "WAGA") || FILE_X("SPEC.TXT") || FILE_X("WAGA_FV.TXT") || FILE_X("WAL.TXT") ||
        FILE_X("WAL.DBF"))
        s << "WAGA      ,N, 12,  3";
    if (FILE_X("LOJAL.TXT")) s << "R_BM      ,N, 12,  2,X_BM      ,N, 12,  2,Y_BM      ,N, 12,  2";
    s << "DATA_FA   ,D,  8,  0";
    // With FV_ZAL.TXT, eight fields follow DATA_FA: the operator, date, kind and number of the
    // order, then the four amounts N22, V22, N07 and V07.
    if (FILE_X("FV_ZAL.TXT"))
        s << "OPERATOR_Z,C,  1,  0,ZAM_DATA  ,D,  8,  0,ZAM_RD    ,C,  3,  0,ZAM_NRD   ,C,  8,  0,"
             "N22       ,N, 12,  2,V22       ,N, 12,  2,N07       ,N, 12,  2,V07       ,N, 12,  2";
    s << "JPK_XX    ,C, 20,  0,TYP_DOK   ,C,  6,  0,KSEF      ,C, 36,  0,KSEF_TN   ,C,  1,  0,"
         "R_RD      ,C,  3,  0,R_NRD     ,C,  8,  0,R_DATA    ,D,  8,  0,R_CZAS    ,C,  8,  0";
    // The transport code the invoice prints (W, N, S, M).
    s << "TRANSPORT ,C,  1,  0";
    return s.str();
}

// The fields already in the table are ignored, so this layout never changes.
std::string structure_fa_n(std::string_view path, const Fields&) {
    StructureText s(path);
    s << "R_P       ,C,  1,  0,RD        ,C,  3,  0,NRD       ,C,  8,  0,DATA      ,D,  8,  0,"
         "MAG       ,C,  1,  0,TRESC     ,C, 17,  0,KTO       ,C,  1,  0,ODB       ,C,  8,  0,"
         "OBWN      ,N, 14,  2,OBMA      ,N, 14,  2,TERMIN    ,D,  8,  0,SPZ       ,C,  1,  0,"
         "TEZ       ,N,  4,  0,WALUTA_X  ,C,  1,  0,WALUTA    ,C,  3,  0,KURS      ,N, 12,  6,"
         "DATA_KURSU,D,  8,  0,DOLAR     ,N, 14,  2,KURS_1    ,N, 12,  6,ZAP       ,C,  1,  0";
    return s.str();
}

// The same fields as structure_fa_n, but with ZAP placed before the currency fields and with
// R_DATA and R_CZAS added at the end.
std::string structure_fa_nx(std::string_view path, const Fields&) {
    StructureText s(path);
    s << "R_P       ,C,  1,  0,RD        ,C,  3,  0,NRD       ,C,  8,  0,DATA      ,D,  8,  0,"
         "MAG       ,C,  1,  0,TRESC     ,C, 17,  0,KTO       ,C,  1,  0,ODB       ,C,  8,  0,"
         "OBWN      ,N, 14,  2,OBMA      ,N, 14,  2,TERMIN    ,D,  8,  0,SPZ       ,C,  1,  0,"
         "TEZ       ,N,  4,  0,ZAP       ,C,  1,  0,WALUTA_X  ,C,  1,  0,WALUTA    ,C,  3,  0,"
         "KURS      ,N, 12,  6,DATA_KURSU,D,  8,  0,DOLAR     ,N, 14,  2,KURS_1    ,N, 12,  6,"
         "R_DATA    ,D,  8,  0,R_CZAS    ,C,  8,  0";
    return s.str();
}

// A shorter form of the settlement layout that ends at KURS, without DATA_KURSU, DOLAR or KURS_1.
// It takes no existing fields.
std::string structure_rob_fa_n(std::string_view path) {
    StructureText s(path);
    s << "R_P       ,C,  1,  0,RD        ,C,  3,  0,NRD       ,C,  8,  0,DATA      ,D,  8,  0,"
         "MAG       ,C,  1,  0,TRESC     ,C, 17,  0,KTO       ,C,  1,  0,ODB       ,C,  8,  0,"
         "OBWN      ,N, 14,  2,OBMA      ,N, 14,  2,TERMIN    ,D,  8,  0,SPZ       ,C,  1,  0,"
         "TEZ       ,N,  4,  0,ZAP       ,C,  1,  0,WALUTA_X  ,C,  1,  0,WALUTA    ,C,  3,  0,"
         "KURS      ,N, 12,  6";
    return s.str();
}

// In this layout NRD is numeric, N 8, while the document header stores NRD as C 8.
std::string structure_slow(std::string_view path, const Fields&) {
    StructureText s(path);
    s << "RD        ,C,  3,  0,OPIS      ,C, 74,  0,R_P       ,C,  1,  0,S_Z       ,C,  1,  0,"
         "CUV       ,C,  1,  0,NRD       ,N,  8,  0,KTO       ,C,  1,  0,MAG       ,C,  1,  0,"
         "JPK_N     ,C,  3,  0,JPK_V     ,C,  3,  0,JPK_N2    ,C,  3,  0,JPK_V2    ,C,  3,  0,"
         "JPK_XX    ,C, 20,  0,TYP_DOK   ,C,  6,  0,KSEF_TN   ,C,  1,  0,POZIOM    ,N,  1,  0,"
         "WN        ,C, 16,  0,MA        ,C, 16,  0,N_WN      ,C, 16,  0,N_MA      ,C, 16,  0,"
         "V_WN      ,C, 16,  0,V_MA      ,C, 16,  0,N_RR_WN   ,C, 16,  0,N_RR_MA   ,C, 16,  0,"
         "KOMU      ,C,  8,  0,GRUPA     ,C,  8,  0,CDN_OPIS  ,C, 50,  0,CDN_RT    ,C, 50,  0,"
         "CDN_RV    ,C,  1,  0,GR_RD     ,C, 10,  0,BANK      ,C,  8,  0,NB        ,C,  1,  0,"
         "UZGODNIC  ,C,  1,  0";
    return s.str();
}

// Each account gets opening, turnover and closing amounts in WN/MA pairs, all N 15 with 2
// decimals.
std::string structure_pk(std::string_view path, const Fields&) {
    StructureText s(path);
    s << "NRKON     ,C, 16,  0,CZLON     ,N,  1,  0,POZIOM    ,N,  1,  0,NAZWA     ,C, 32,  0,"
         "KONTYP    ,N,  1,  0,MAJWYN    ,C,  1,  0,BOWN      ,N, 15,  2,BOMA      ,N, 15,  2,"
         "OBNAWN    ,N, 15,  2,OBNAMA    ,N, 15,  2,OBWN      ,N, 15,  2,OBMA      ,N, 15,  2,"
         "POWN      ,N, 15,  2,POMA      ,N, 15,  2,SK_WN     ,N, 15,  2";
    return s.str();
}

// Each entry pairs a currency and date with a rate that has six decimals and the date of that
// rate.
std::string structure_wal(std::string_view path, const Fields&) {
    StructureText s(path);
    s << "WALUTA    ,C,  3,  0,DATA      ,D,  8,  0,KURS      ,N, 12,  6,DATA_KURSU,D,  8,  0";
    return s.str();
}

}  // namespace sklad
