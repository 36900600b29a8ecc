/*
 * Exercises the NTX B-tree index files: bulk builds under several memory budgets, keys taken
 * straight from record bytes against the expression evaluator, the header layout, reading by the
 * Perl XBase::Index module, raw inserts and removals against a std::set model, upkeep through
 * Table edits in shared and exclusive mode, alias-qualified keys, unique indexes, keys computed in
 * C++, damaged indexes and stale entries. walk gives an index's entries in tree order, and sorted
 * orders expected entries by key and then record number; most tests compare the two, as well as
 * the result of verify_index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cstring>
#include <set>

#include "platform/table/ntx.h"
#include "table_fixture.h"

namespace platform::table::testing {
namespace {

using Entries = std::vector<NtxEntry>;

Entries walk(const fs::path& ntx) {
    Entries out;
    // Opens the index file on its own, without its table, and collects each entry its walk gives
    // in tree order.
    NtxFile f(ntx, false, true);
    f.walk([&](const NtxEntry& e) { out.push_back(e); });
    return out;
}

Entries sorted(Entries e) {
    // Ties on the key are broken by record number, so the equal keys are expected in record order.
    std::sort(e.begin(), e.end(), [](const NtxEntry& a, const NtxEntry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    return e;
}

// Letters from 'A' up to alphabet letters further on; with width 8 and alphabet 4 there are only
// 65536 codes, so repeats are frequent.
std::string random_code(std::mt19937& rng, int width, int alphabet) {
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>('A' + rng() % alphabet);
    return s;
}

const std::vector<FieldDef> kItems = {
    {"MAG", FieldType::Character, 1, 0}, {"INDEKS", FieldType::Character, 8, 0}, {"NAZWA", FieldType::Character, 60, 0}};

class NtxTest : public TableTest {};

TEST_F(NtxTest, BulkBuildGivesTheSortedKeysInAnyMemoryBudget) {
    struct Case {
        int records;
        std::size_t memory;  // a small budget sorts in runs on disk and merges them
    };
    // 0 records makes an empty index; 52 keys of 9 bytes fill one page and 53 need a second; 20000
    // records with 64 KiB force sorted runs on disk.
    for (const Case c : {Case{0, kDefaultBuildMemory}, Case{1, kDefaultBuildMemory}, Case{52, kDefaultBuildMemory},
                         Case{53, kDefaultBuildMemory}, Case{3000, kDefaultBuildMemory}, Case{20000, 1 << 16},
                         Case{100000, kDefaultBuildMemory}}) {  // large enough for the sort on two threads
        SCOPED_TRACE(c.records);
        TempDir d;
        Table::create(d / "as.dbf", kItems);
        Table t(d / "as.dbf", OpenMode::Exclusive);
        std::mt19937 rng(c.records);
        Entries expect;
        for (int i = 1; i <= c.records; ++i) {
            ASSERT_TRUE(t.append_blank());
            const std::string mag(1, static_cast<char>('1' + rng() % 3));
            const std::string code = random_code(rng, 8, 4);  // repeats are common
            t.put("MAG", mag);
            t.put("INDEKS", code);
            // The key of "mag+indeks" is the two fields' bytes joined; the record number is the
            // loop counter.
            expect.push_back({mag + code, uint32_t(i)});
        }
        IndexOptions opt;
        opt.build_memory = c.memory;
        t.create_index(d / "as.ntx", "mag+indeks", opt);
        t.commit();
        EXPECT_EQ(walk(d / "as.ntx"), sorted(expect));
        // verify_index returns no message when the index agrees with the table.
        EXPECT_EQ(t.verify_index(1), std::nullopt);
    }
}

// Index builds write the common key shapes straight from the record bytes; the check compares
// every key with the evaluator's, over records whose bytes no program of ours would write.
TEST_F(NtxTest, KeysWrittenFromRecordBytesAreTheEvaluatorsKeys) {
    Table::create(file("k.dbf"), {{"MAG", FieldType::Character, 1, 0},
                                  {"R_P", FieldType::Character, 1, 0},
                                  {"INDEKS", FieldType::Character, 8, 0},
                                  {"NAZWA", FieldType::Character, 12, 0},
                                  {"DATA", FieldType::Date, 8, 0},
                                  {"KW1", FieldType::Numeric, 12, 3},
                                  {"KW2", FieldType::Numeric, 10, 2},
                                  {"OK", FieldType::Logical, 1, 0}});
    const std::vector<std::string> dates = {"20240131", "        ", "20240230", "2024AB01", "00000101", "19991231"};
    const std::vector<std::string> numbers = {"      -0.001", "   12345.678", "         1e3", "           -",
                                              "          .5", "         abc", "            ", "99999999.999",
                                              "-9999999.999", "        7.25", "   -12.3    ", "  1.23456789"};
    {
        // Records are written through DbfFile::append, bypassing put, so fields hold bytes that
        // put would refuse.
        DbfFile f(file("k.dbf"), OpenMode::Exclusive);
        const auto& l = f.layout();
        // The buffer has room for one whole record; blank resets it before each one.
        std::string rec(l.record_length(), ' ');
        for (std::size_t i = 0; i < 1200; ++i) {
            l.blank(rec.data());
            // Byte 0 is the deleted flag, set on every seventh record.
            rec[0] = i % 7 == 0 ? '*' : ' ';
            // Copies bytes to the field's offset inside the record; field numbers follow the
            // table's definition order.
            auto set = [&](int field, std::string_view bytes) { std::memcpy(rec.data() + l.offset(field), bytes.data(), bytes.size()); };
            set(0, std::string(1, "0123"[i % 4]));
            set(1, std::string(1, "PRX"[i % 3]));
            set(2, "ab\xA5" + std::to_string(10000 + i * 37 % 9973));
            set(3, i % 5 == 0 ? std::string("\x87o\xA0k \x88\xE4") : "Name " + std::to_string(i % 11));
            set(4, dates[i % dates.size()]);
            set(5, numbers[i % numbers.size()]);
            set(6, numbers[(i / 3) % numbers.size()].substr(2));
            set(7, i % 2 ? "T" : "F");
            f.append(rec.data());
        }
        f.commit();
    }
    Table t(file("k.dbf"), OpenMode::Exclusive);
    // Keys mixing dates, numbers, IIF, DESCEND, RECNO(), DELETED() and string functions, applied
    // to invalid dates, malformed numbers and non-ASCII bytes.
    const std::vector<std::string> keys = {
        "mag+indeks",
        "DTOS(data)+mag+indeks",
        "DESCEND(DTOS(data))+indeks",
        "IIF(r_p=\"P\",\"A\",r_p)+indeks+STR(RECNO(),6)",
        "mag+IIF(mag<>\"0\",r_p+\"-\"+indeks,SUBSTR(nazwa,1,10))+STR(kw1+kw2,15,2)+STR(RECNO(),3)",
        "UPPER(nazwa)+DESCEND(indeks)",
        "STR(kw1,7,2)+STR(kw2)+STR(kw1-kw2,12,4)+STR(RECNO(),8,2)",
        "STR(-kw1,10,3)+LEFT(nazwa,3)+RIGHT(indeks,2)+SUBSTR(indeks,-3)",
        "DTOC(data)+STRZERO(kw2,9,1)+PADL(mag,4,\"*\")",
        "IIF(ok .AND. .NOT. DELETED(),indeks,\"--------\")+IIF(indeks>=\"ab\xA5" "1\",\"Y\",\"N\")",
        "TRIM(nazwa)+indeks",
        "kw1",
        "data",
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        // create_index returns the new index's order number, which verify_index takes.
        const int order = t.create_index(file("k" + std::to_string(i) + ".ntx"), keys[i]);
        EXPECT_EQ(t.verify_index(order), std::nullopt);
    }
    t.close_indexes();
    std::vector<IndexRequest> all;
    for (std::size_t i = 0; i < keys.size(); ++i) all.push_back({file("k" + std::to_string(i) + ".ntx"), keys[i]});
    // After closing them all, the same indexes are built together from one request list, numbered
    // 1 up in list order.
    t.create_indexes(all);  // one pass for all of them, on two threads where it can
    ASSERT_EQ(t.index_count(), int(keys.size()));
    for (int order = 1; order <= t.index_count(); ++order) EXPECT_EQ(t.verify_index(order), std::nullopt) << keys[std::size_t(order - 1)];
}

TEST_F(NtxTest, HeaderFollowsTheStandardLayout) {
    Table::create(file("as.dbf"), kItems);
    Table t(file("as.dbf"), OpenMode::Exclusive);
    // 200 records are more than the 52 keys a page holds, so the tree gets a branch root.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(t.append_blank());
        t.put("INDEKS", std::to_string(1000 + i));
    }
    t.create_index(file("as.ntx"), "mag+indeks");
    t.commit();
    const std::string b = read_file(file("as.ntx"));
    // Little-endian 16- and 32-bit reads of the index file.
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    EXPECT_EQ(b.size() % 1024, 0u);
    EXPECT_EQ(u16(0), 6);        // signature
    // An item is the key plus two 32-bit values, a child page offset and a record number.
    EXPECT_EQ(u16(12), 9 + 8);   // item size
    EXPECT_EQ(u16(14), 9);       // key size
    EXPECT_EQ(u16(18), 52);      // items per page: (1020 / (9 + 10)) - 1, even
    EXPECT_EQ(u16(20), 26);      // half page
    EXPECT_EQ(b.substr(22, 11), std::string("mag+indeks\0", 11));
    EXPECT_EQ(u32(4) % 1024, 0u);  // root page
    EXPECT_LT(u32(4), b.size());
    // The root is a branch page: its first item points to a page and carries a record and key.
    const std::size_t root = u32(4);
    // A page starts with its item count and then 16-bit offsets of its items within the page; the
    // first offset is at page + 2.
    const std::size_t item = u16(root + 2);
    EXPECT_GT(u16(root), 0);
    // A branch item's first four bytes point to a child page, the next four hold a record number.
    EXPECT_NE(u32(root + item), 0u);
    EXPECT_GE(u32(root + item + 4), 1u);
}

TEST_F(NtxTest, IndependentReaderReadsOurIndex) {
    Table::create(file("as.dbf"), kItems);
    Table t(file("as.dbf"), OpenMode::Exclusive);
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(t.append_blank());
        t.put("MAG", std::string(1, static_cast<char>('1' + rng() % 2)));
        t.put("INDEKS", random_code(rng, 6, 5));
    }
    // 400 records are bulk-built, then 300 more are added one by one through the open index.
    t.create_index(file("as.ntx"), "mag+indeks");
    // Some maintenance too, so that split pages are read as well as bulk-built ones.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(t.append_blank());
        t.put("INDEKS", random_code(rng, 6, 5));
    }
    t.commit();
    // The Perl script walks the index from the start and prints each key and record number as
    // "key|recno".
    write_file(file("read.pl"),
               "use XBase::Index;\n"
               "my $i = new XBase::Index '" + file("as.ntx").string() + "', 'type' => 'C' or die XBase::Index->errstr;\n"
               "$i->prepare_select;\n"
               "while (my ($k, $r) = $i->fetch) { print \"$k|$r\\n\"; }\n");
    int status = -1;
    const std::string out = run("perl " + file("read.pl").string() + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    std::string expect;
    // The expected text comes from our own walk, so the two readers must agree entry for entry.
    for (const auto& e : walk(file("as.ntx"))) expect += e.key + "|" + std::to_string(e.recno) + "\n";
    EXPECT_EQ(walk(file("as.ntx")).size(), 700u);
    EXPECT_EQ(out, expect);
}

// The tree alone, against a model: long keys (8 items a page) so that every insert and removal
// meets splits, borrowing and merging, and a cache of a few pages so that pages are evicted
// (and, with exclusive use, written back early) all the time.
TEST_F(NtxTest, TreeInsertsAndRemovesMatchAModel) {
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive);
        const fs::path path = file(exclusive ? "x.ntx" : "s.ntx");
        // An index with key "k" and 100-byte keys and nothing in it; (1020 / (100 + 10)) - 1 gives
        // 8 items a page.
        NtxBuilder empty(NtxInfo{"k", 100, 0, false});
        NtxFile::create(path, empty);
        // The model orders pairs by key, then record number, as the tree is walked.
        std::set<std::pair<std::string, uint32_t>> model;
        std::size_t peak = 0;
        std::mt19937 rng(exclusive ? 1 : 2);
        {
            // The second argument selects exclusive use; the limit of four cached pages forces
            // constant eviction.
            NtxFile f(path, exclusive, false);
            f.set_cache_limit(4);
            for (int op = 0; op < 6000; ++op) {
                // Two letters from six, padded to 100 bytes, with record numbers 1..50: only 1800
                // distinct pairs, so many inserts repeat a pair already present, and the final
                // walk must still equal the set.
                std::string key = random_code(rng, 2, 6);
                key.resize(100, ' ');
                const uint32_t recno = 1 + rng() % 50;
                // The first 3000 operations only insert; after that an insert or a removal is
                // chosen at random.
                if (op < 3000 || rng() % 2) {
                    f.insert(key, recno);
                    model.insert({key, recno});
                    peak = std::max(peak, model.size());
                } else if (!model.empty()) {
                    auto it = model.begin();
                    std::advance(it, rng() % model.size());
                    // Removing a pair that is present succeeds once; the second attempt finds
                    // nothing.
                    EXPECT_TRUE(f.remove(it->first, it->second));
                    EXPECT_FALSE(f.remove(it->first, it->second));
                    model.erase(it);
                }
            }
            const auto first = f.first(), last = f.last();
            ASSERT_TRUE(first && last);
            EXPECT_EQ(std::make_pair(first->key, first->recno), *model.begin());
            EXPECT_EQ(std::make_pair(last->key, last->recno), *model.rbegin());
        }
        Entries expect;
        for (const auto& [k, r] : model) expect.push_back({k, r});
        EXPECT_EQ(walk(path), expect);
        // Pages hold at least half their 8 items, and freed pages are used again.
        EXPECT_LE(fs::file_size(path), 1024 * (peak / 4 + 2));
    }
}

// Random appends, key changes, deletions and recalls against two indexes, one with short keys
// and one with long keys (12 items a page, so pages split and merge often) and many equal keys.
class MaintenanceTest : public TableTest, public ::testing::WithParamInterface<OpenMode> {};

TEST_P(MaintenanceTest, IndexesFollowEveryChange) {
    Table::create(file("as.dbf"), kItems);
    const bool shared = GetParam() == OpenMode::Shared;
    std::mt19937 rng(42);
    {
        // Opened in the mode under test; in shared mode each change is made under a record lock
        // taken before it and released after it.
        Table t(file("as.dbf"), GetParam());
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(t.append_blank());
            t.put("INDEKS", random_code(rng, 8, 3));
            t.put("NAZWA", "name " + random_code(rng, 1, 20));
        }
        t.create_index(file("as.ntx"), "mag+indeks");
        t.create_index(file("as2.ntx"), "nazwa");
        for (int op = 0; op < 2500; ++op) {
            // 0-3 append a record, 4-9 move to a random one; 0-7 then change fields, 8 deletes and
            // 9 recalls.
            const int what = int(rng() % 10);
            if (what < 4) {
                ASSERT_TRUE(t.append_blank());
            } else {
                t.go_to(1 + rng() % t.lastrec());
                if (shared) {
                    ASSERT_TRUE(t.lock_record());
                }
            }
            if (what < 8) {
                if (rng() % 2) t.put("MAG", std::string(1, static_cast<char>('1' + rng() % 3)));
                if (rng() % 2) t.put("INDEKS", random_code(rng, 8, 3));
                t.put("NAZWA", "name " + random_code(rng, 1, 20));
            } else if (what == 8) {
                t.delete_record();
            } else {
                t.recall();
            }
            if (shared) t.unlock();
        }
        t.commit();
        EXPECT_EQ(t.verify_index(1), std::nullopt);
        EXPECT_EQ(t.verify_index(2), std::nullopt);
    }
    // Read back from the files by a fresh handle, which compiles the keys from the headers.
    Table t(file("as.dbf"), OpenMode::ReadOnly);
    t.open_index(file("as.ntx"));
    t.open_index(file("as2.ntx"));
    Entries by_code, by_name;
    t.set_hide_deleted(false);
    for (t.go_top(); !t.eof(); t.skip()) {
        // current_key computes the given index's key for the current record.
        by_code.push_back({t.current_key(1), t.recno()});
        by_name.push_back({t.current_key(2), t.recno()});
    }
    EXPECT_EQ(walk(file("as.ntx")), sorted(by_code));
    EXPECT_EQ(walk(file("as2.ntx")), sorted(by_name));
    // Pages freed by merges are reused: the file stays near the size of a fresh build.
    const auto entries = by_name.size();
    // NAZWA keys are 60 bytes, giving 12 items a page and at least 6 in a page once it is filled;
    // entries/6 pages plus 16 of slack is about a fresh build.
    EXPECT_LT(fs::file_size(file("as2.ntx")), 1024 * (entries / 6 + 16));
}

INSTANTIATE_TEST_SUITE_P(SharedAndExclusive, MaintenanceTest, ::testing::Values(OpenMode::Shared, OpenMode::Exclusive));

TEST_F(NtxTest, IndexOpenedFromItsFileMaintainsItselfWithItsAliasPrefix) {
    Table::create(file("fa_nx.dbf"), {{"R_DATA", FieldType::Date, 8, 0}, {"R_CZAS", FieldType::Character, 5, 0},
                                      {"ZAP", FieldType::Character, 1, 0}});
    // The field ZAP is named through the prefix fa_nx, the table file's own name.
    const std::string key = "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)";
    {
        Table t(file("fa_nx.dbf"));
        t.create_index(file("fa_nx.ntx"), key);
    }
    Table t(file("fa_nx.dbf"));
    // The index still evaluates the fa_nx-> field although the table's alias is X.
    t.set_alias("X");  // opened under another alias: its own file name still binds
    EXPECT_EQ(t.open_index(file("fa_nx.ntx")), 1);
    EXPECT_EQ(t.index_key_text(1), key);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(t.append_blank());
        t.put("R_DATA", Date::from_ymd(2024, 1, 1 + i % 7));
        t.put("ZAP", std::string(i % 2 ? "*" : " "));
        t.unlock();
    }
    EXPECT_EQ(t.verify_index(1), std::nullopt);
    t.set_order(1);
    // Record 3 (i = 2) has date 2024-01-03, a blank 5-character R_CZAS and a blank ZAP;
    // STR(RECNO(),6) adds "     3".
    EXPECT_TRUE(t.seek("20240103" + std::string(5 + 1 + 5, ' ') + "3"));
    EXPECT_EQ(t.recno(), 3u);
}

TEST_F(NtxTest, UniqueIndexKeepsTheFirstRecordOfEachKey) {
    Table::create(file("t.dbf"), {{"K", FieldType::Character, 2, 0}});
    Table t(file("t.dbf"), OpenMode::Exclusive);
    // Records 1..5 hold A, B, A, C, B.
    for (const char* k : {"A", "B", "A", "C", "B"}) {
        ASSERT_TRUE(t.append_blank());
        t.put("K", text(k));
    }
    IndexOptions unique;
    unique.unique = true;
    // The build keeps the first record of each key: A at 1, B at 2, C at 4.
    t.create_index(file("u.ntx"), "k", unique);
    ASSERT_TRUE(t.append_blank());
    // Record 6 repeats A and is left out; record 7 brings the new key D.
    t.put("K", text("A"));
    ASSERT_TRUE(t.append_blank());
    t.put("K", text("D"));
    t.commit();
    EXPECT_EQ(walk(file("u.ntx")), (Entries{{"A ", 1}, {"B ", 2}, {"C ", 4}, {"D ", 7}}));
    EXPECT_EQ(t.verify_index(1), std::nullopt);
}

TEST_F(NtxTest, KeysComputedInCppAreBuiltAndMaintained) {
    Table::create(file("t.dbf"), {{"K", FieldType::Character, 5, 0}});
    Table t(file("t.dbf"), OpenMode::Exclusive);
    const std::vector<std::string> keys = {"abc", "b", "zz", "abd", "b"};
    for (const auto& k : keys) {
        ASSERT_TRUE(t.append_blank());
        t.put("K", k);
    }
    // The key reversed: the function reads the record being evaluated, not the current one.
    auto reversed = [&t] {
        // evaluated(0) reads field 0 of the record whose key is being computed, which need not be
        // the current record.
        std::string k = std::get<std::string>(t.evaluated(0));
        return std::string(k.rbegin(), k.rend());
    };
    // The fourth argument is the key width, 5; "abc  " reversed gives "  cba".
    EXPECT_EQ(t.create_index(file("r.ntx"), "REVERSE(k)", reversed, 5), 1);
    ASSERT_TRUE(t.append_blank());
    t.put("K", text("a"));
    t.go_to(3);
    // Record 3 changes from "zz" to "cb", and so moves to the key "   bc".
    t.put("K", text("cb"));
    t.flush();
    EXPECT_EQ(t.verify_index(1), std::nullopt);
    t.set_order(1);
    std::vector<uint32_t> order;
    for (t.go_top(); !t.eof(); t.skip()) order.push_back(t.recno());
    EXPECT_EQ(order, (std::vector<uint32_t>{6, 2, 5, 3, 1, 4}));  // "    a" "    b" "    b" "   bc" "  cba" "  dba"

    // Building again over the open index (with changes still cached) replaces it in its place.
    ASSERT_TRUE(t.append_blank());
    t.put("K", text("0"));
    EXPECT_EQ(t.create_index(file("r.ntx"), "k", [&t] { return std::get<std::string>(t.evaluated(0)); }, 5), 1);
    EXPECT_EQ(t.index_count(), 1);
    EXPECT_EQ(t.index_key_text(1), "k");
    t.commit();
    EXPECT_EQ(t.verify_index(1), std::nullopt);
    EXPECT_EQ(walk(file("r.ntx")).front(), (NtxEntry{"0    ", 7}));
}

// Opens the index over the table, walks it and checks it; the reason of the first failure.
std::string problem_with(const fs::path& dbf, const fs::path& ntx) {
    try {
        Table t(dbf);
        t.open_index(ntx);
        t.set_order(1);
        int steps = 0;
        for (t.go_top(); !t.eof() && steps < 10000; t.skip()) ++steps;
        for (t.go_bottom(); !t.bof() && steps < 20000; t.skip(-1)) ++steps;
        if (auto p = t.verify_index(1)) return *p;
        return "";
    } catch (const CorruptFile& e) {
        EXPECT_EQ(e.file(), ntx.string());
        return e.reason();
    }
}

TEST_F(NtxTest, DamagedIndexesAreReportedAndCanBeRebuilt) {
    Table::create(file("t.dbf"), {{"K", FieldType::Character, 40, 0}});
    {
        Table t(file("t.dbf"), OpenMode::Exclusive);
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(t.append_blank());
            // 7 and 300 share no factor, so i*7 % 300 gives every number 0..299 once: keys "key
            // 100000".."key 100299", with record 1 at "key 100000".
            t.put("K", "key " + std::to_string(100000 + i * 7 % 300));
        }
        t.create_index(file("t.ntx"), "k");
    }
    const std::string good = read_file(file("t.ntx"));
    auto u32 = [&](std::size_t at) {
        uint32_t v = 0;
        // Builds a little-endian 32-bit value from the sound file, high byte first.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(good[at + std::size_t(i)]);
        return v;
    };
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const uint32_t root = u32(4);
    const std::size_t first_item = root + (static_cast<unsigned char>(good[root + 2]) | static_cast<unsigned char>(good[root + 3]) << 8);
    const uint32_t leaf = u32(first_item);  // the first child of the root: a leaf
    // Only the low byte of the leaf's first item offset is read.
    const std::size_t leaf_item0 = leaf + (static_cast<unsigned char>(good[leaf + 2]));
    auto with = [&](std::size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // The offsets: 14 key size, 12 item size, 18 items per page, 4 root offset, 22 key expression;
    // "k+k" doubles the 40-byte key to 80; at the root the first word is its item count; a child
    // pointing back at the root makes a loop; and leaf_item0 + 8 is the first key's bytes, just
    // after its child and record number.
    const std::vector<Case> cases = {
        {"truncated header", good.substr(0, 100), "index header is truncated"},
        {"signature", with(0, std::string("\x09\x00", 2)), "not an NTX index"},
        {"key size 0", with(14, std::string("\0\0", 2)), "key size 0 is out of range"},
        {"key size 300", with(14, std::string("\x2c\x01", 2)), "key size 300 is out of range"},
        {"item size", with(12, std::string("\x10\x00", 2)), "item size does not match"},
        {"items per page", with(18, std::string("\xc8\x00", 2)), "do not fit a page"},
        {"root past end", with(4, le32(uint32_t(good.size()))), "root page lies past the end"},
        {"root misaligned", with(4, le32(1500)), "root page offset 1500 is bad"},
        {"empty expression", with(22, std::string(1, '\0')), "key expression is empty"},
        {"other key width", with(22, std::string("k+k\0", 4)), "key expression gives 80 bytes"},
        {"unknown field", with(22, std::string("kk\0", 3)), "key expression does not fit the table"},
        {"page count", with(root, std::string("\xe7\x03", 2)), "more than a page takes"},
        {"child past end", with(first_item, le32(0x00100000)), "outside the file"},
        {"loop", with(first_item, le32(root)), "loops or is too deep"},
        {"keys out of order", with(leaf_item0 + 8, std::string("zzz")), "keys out of order"},
        {"truncated body", good.substr(0, good.size() - 1024), "lies past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file("t.ntx"), c.bytes);
        const std::string p = problem_with(file("t.dbf"), file("t.ntx"));
        EXPECT_NE(p.find(c.reason), std::string::npos) << p;
    }

    // A damaged index is rebuilt from its table.
    write_file(file("t.ntx"), with(leaf_item0 + 8, std::string("zzz")));
    Table t(file("t.dbf"), OpenMode::Exclusive);
    t.open_index(file("t.ntx"));
    // reindex rebuilds the damaged file from the table, after which seek finds "key 100000" in
    // record 1 again.
    t.reindex();
    EXPECT_EQ(t.verify_index(1), std::nullopt);
    t.set_order(1);
    EXPECT_TRUE(t.seek("key 100000"));
    EXPECT_EQ(t.recno(), 1u);
}

TEST_F(NtxTest, StaleEntriesAreFoundByTheCheck) {
    Table::create(file("t.dbf"), {{"K", FieldType::Character, 4, 0}});
    Table t(file("t.dbf"), OpenMode::Exclusive);
    for (const char* k : {"a", "b", "c"}) {
        ASSERT_TRUE(t.append_blank());
        t.put("K", text(k));
    }
    t.create_index(file("t.ntx"), "k");
    t.close_indexes();
    t.go_to(2);
    // With no index open, the change does not reach the file, which still holds record 2 under
    // "b".
    t.put("K", text("z"));  // changed while the index was not open
    t.flush();
    t.open_index(file("t.ntx"));
    EXPECT_EQ(t.verify_index(1), std::optional<std::string>("record 2 is under a stale key in the index"));
    t.reindex();
    // Record 4 is appended while the index is open; it is then reopened and given the key "d"
    // through put.
    ASSERT_TRUE(t.append_blank());
    t.close_indexes();
    t.open_index(file("t.ntx"));
    t.go_to(4);
    t.put("K", text("d"));
    t.close_indexes();
    {
        // Removes the entry for record 4 directly through NtxFile, bypassing the table, so
        // verify_index finds it missing.
        NtxFile f(file("t.ntx"), true, false);
        EXPECT_TRUE(f.remove("d", 4));
    }
    t.open_index(file("t.ntx"));
    EXPECT_EQ(t.verify_index(1), std::optional<std::string>("record 4 is missing from the index"));
}

}  // namespace
}  // namespace platform::table::testing
