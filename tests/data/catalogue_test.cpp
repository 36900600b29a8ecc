// Opening a period: the first lone start creates every table and index, later starts open them.
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "catalogue_fixture.h"
#include "session/data.h"

using namespace sklad;
using namespace sklad::catalogue_fixture;

namespace {

ino_t inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each area's alias and its index keys, order by order.
struct Expected {
    int area;
    const char* alias;
    std::vector<std::string> keys;
};

void expect_areas(const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.alias);
        EXPECT_EQ(ALIAS(e.area), e.alias);
        DBSELECTAREA(e.area);
        for (std::size_t i = 0; i < e.keys.size(); ++i) EXPECT_EQ(INDEXKEY(static_cast<int>(i + 1)), e.keys[i]);
        EXPECT_EQ(INDEXKEY(static_cast<int>(e.keys.size() + 1)), "");
    }
}

}  // namespace

TEST_F(CatalogueTest, AFreshFolderGetsEveryTableWithItsLayoutAndIndexes) {
    ASSERT_TRUE(INIT_NTX());
    EXPECT_EQ(HH, "24\\01");
    for (const CatalogueTable& t : catalogue_tables()) {
        SCOPED_TRACE(t.alias);
        const std::string path = table_path(t, "24\\01");
        if (!t.created()) {
            EXPECT_FALSE(fs::exists(table_file(path)));
            continue;
        }
        EXPECT_EQ(fields_on_disk(path), layout_fields(t.layout(path, {})));
    }
    expect_areas({{2, "AS", {"mag+indeks", "nazwa"}},
                  {3, "ZO", {"odb", "regon+STR(RECNO(),4)"}},
                  {103, "ZD", {"odb"}},
                  {104, "ZP", {"odb"}},
                  {203, "ZF", {"odb"}},
                  {204, "ZN", {"odb"}},
                  {4, "DD", {"mag+indeks+lp"}},
                  {5, "DOW", {"rd+nrd+lp", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp", "DTOS(data)+mag+indeks"}},
                  {6, "DOWOD", {"rd+nrd+STR(RECNO(),6)", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)"}},
                  {7, "FA_N",
                   {"rd+nrd+STR(RECNO(),6)",
                    "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))+STR(obwn+obma,15,2)+STR(RECNO(),6)"}},
                  {8, "FA_NX", {"DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)"}},
                  {9, "SLOW", {"rd"}},
                  {10, "PK", {"nrkon"}}});
    EXPECT_EQ(ALIAS(15), "");  // no QR codes without KOD_QR.TXT
    DBSELECTAREA(4);
    EXPECT_EQ(DBSTRUCT(), layout_fields(structure_dd("rob\\d03")));
    EXPECT_EQ(fields_on_disk("rob\\fa_n03"), layout_fields(structure_rob_fa_n("rob\\fa_n03")));
    DBSELECTAREA(10);
    EXPECT_EQ(LASTREC(), 1);  // an empty pk gets one blank record
    EXPECT_EQ(PLIK, "rob\\wydruk03.prn");
    EXPECT_FALSE(firma_exclusive());  // the other copies may start now
    EXPECT_EQ(JEST_NODB1, "T");
    EXPECT_FALSE(JEST_KOD13);
    EXPECT_EQ(LEN_KOD13, 13);
    EXPECT_EQ(I_AS_GRUPA, 0);
    EXPECT_EQ(JEST_SWW, "T");
    EXPECT_EQ(JEST_OPERATOR, "T");
    EXPECT_TRUE(JEST_POZIOM);

    // The next start of another copy opens the same files and rebuilds nothing.
    const ino_t index_before = inode("24/01/dow2.ntx");
    reset_workareas();
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    ASSERT_TRUE(INIT_DBF());
    EXPECT_EQ(inode("24/01/dow2.ntx"), index_before);
    EXPECT_EQ(ALIAS(7), "FA_N");
}

TEST_F(CatalogueTest, ASecondLoneStartChangesNoTableOfThePeriod) {
    // What identifies a table file: recreated or rewritten, one of these changes.
    struct Seen {
        ino_t inode;
        long long modified;
        std::string bytes;
        bool operator==(const Seen&) const = default;
    };
    auto tables = [] {
        std::map<std::string, Seen> out;
        for (const auto& e : fs::directory_iterator("24/01")) {
            if (e.path().extension() != ".dbf") continue;
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] = {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                                                 std::string(std::istreambuf_iterator<char>(in), {})};
        }
        return out;
    };
    ASSERT_TRUE(INIT_NTX());
    // Records in some tables, none in the others (an empty dowod was recreated at every start).
    add_records("24\\01\\slow", {{{"RD", std::string("FV ")}}});
    add_records("24\\01\\as", {{{"MAG", std::string("1")}, {"INDEKS", std::string("A")}}});
    const auto before = tables();
    ASSERT_TRUE(before.count("dowod.dbf"));
    const fs::file_time_type log_written = fs::last_write_time("DOWOD.LOG");

    restart();
    ASSERT_TRUE(INIT_NTX());
    const auto after = tables();
    for (const auto& [name, seen] : before) EXPECT_TRUE(after.at(name) == seen) << name << " was changed";
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(fs::last_write_time("DOWOD.LOG"), log_written);
}

TEST_F(CatalogueTest, RecordsPastTheCountAreNotLostToTheRebuild) {
    ASSERT_TRUE(INIT_NTX());
    add_records("24\\01\\slow", {{{"RD", std::string("FV1")}}, {{"RD", std::string("PA ")}}});
    reset_workareas();
    // The count set back by one, as a copy killed between writing a record and raising it leaves it.
    // The table already holds the working set of kinds, so the count is read, not assumed.
    uint32_t count = 0;
    {
        std::fstream f("24/01/slow.dbf", std::ios::in | std::ios::out | std::ios::binary);
        unsigned char bytes[4] = {};
        f.seekg(4);
        f.read(reinterpret_cast<char*>(bytes), 4);
        count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
        const uint32_t lowered = count - 1;
        f.seekp(4);
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>(lowered >> (8 * i) & 0xFF));
    }
    const auto size = fs::file_size("24/01/slow.dbf");

    // Left for dbtool repair: the start ends and the record is still in the file.
    take_firm();
    hc.keys("n");
    EXPECT_FALSE(INIT_NTX());
    EXPECT_EQ(fs::file_size("24/01/slow.dbf"), size);
    std::ifstream in("bledy.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("Plik 24\\01\\slow.dbf: 1 rek. poza licznikiem w naglowku (" + std::to_string(count - 1) +
                       " policzonych)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("pozostawione do naprawy: dbtool repair 24/01/slow.dbf"), std::string::npos) << log;

    // Taken in: counted, indexed, found.
    restart();
    hc.keys("t");
    ASSERT_TRUE(INIT_NTX());
    DBSELECTAREA("slow");
    EXPECT_EQ(LASTREC(), static_cast<long>(count));
    EXPECT_TRUE(DBSEEK("PA "));
}

TEST_F(CatalogueTest, TheRebuildWritesThroughNoLink) {
    ASSERT_TRUE(INIT_NTX());
    reset_workareas();
    char tmpl[] = "/tmp/ownXXXXXX";
    const fs::path own = fs::path(mkdtemp(tmpl)) / "own";
    std::ofstream(own) << "an account's own file";
    // A period index replaced by a link to a file of the account that runs the next rebuild.
    fs::remove("24/01/slow.ntx");
    fs::create_symlink(own, "24/01/slow.ntx");
    take_firm();
    ASSERT_TRUE(INIT_NTX());
    std::ifstream in(own);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an account's own file");
    EXPECT_FALSE(fs::is_symlink("24/01/slow.ntx"));
    fs::remove_all(own.parent_path());
}
