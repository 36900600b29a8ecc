/*
 * Tests locking and open modes between copies of a table. First two Table handles in one process
 * stand in for two copies, then real processes run the table_worker binary. The handle tests check
 * record and table locks, the shared and exclusive open conflicts, handing exclusive use over and
 * taking it back, re-reading a record on lock, and index pages cached by another copy. The process
 * tests run concurrent increments, appends and key changes and then check that no update is lost
 * and each index stays whole. They also check that opens and locks held by a worker exclude this
 * process, and that a killed worker frees its locks.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "table_fixture.h"

namespace platform::table::testing {
namespace {

// ---- two handles in one process: OFD locks make them behave as two copies -----------------

class LockTest : public TableTest {
  protected:
    void SetUp() override {
        // Every test and worker starts from ten records in c.dbf, each with N = 0.
        Table::create(file("c.dbf"), {{"N", FieldType::Numeric, 10, 0}});
        Table t(file("c.dbf"), OpenMode::Exclusive);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(t.append_blank());
            t.put("N", Decimal(0));
        }
    }
};

TEST_F(LockTest, RecordAndTableLocksExcludeOtherCopies) {
    Table a(file("c.dbf")), b(file("c.dbf"));
    // Locking record 1 through a excludes b from record 1 but not from record 2. While each holds
    // a record, neither can lock the whole table.
    EXPECT_TRUE(a.lock_record(1));
    EXPECT_FALSE(b.lock_record(1));
    EXPECT_TRUE(b.lock_record(2));
    EXPECT_FALSE(a.lock_table());  // b holds record 2
    EXPECT_FALSE(b.lock_table());  // a holds record 1

    // lock_record without a second argument drops the handle's earlier record lock. Passing true
    // adds to the locks already held.
    EXPECT_TRUE(a.lock_record(3));  // releases a's lock on 1
    EXPECT_FALSE(a.record_locked(1));
    EXPECT_TRUE(b.lock_record(1, true));  // keeps b's lock on 2
    EXPECT_TRUE(b.record_locked(2));
    EXPECT_FALSE(a.lock_record(2, true));

    a.unlock();
    b.unlock();
    EXPECT_TRUE(a.lock_table());
    EXPECT_FALSE(b.lock_record(7));
    // Appending has to lock the new record, which a's table lock covers. b's append therefore
    // fails, and b's lastrec stays 10.
    EXPECT_FALSE(b.append_blank());  // the new record falls under a's table lock
    EXPECT_EQ(b.lastrec(), 10u);
    EXPECT_TRUE(a.append_blank());
    a.unlock();
    EXPECT_TRUE(b.append_blank());
    // a appended record 11, so b's append becomes record 12.
    EXPECT_EQ(b.recno(), 12u);
    EXPECT_TRUE(b.record_locked(12));  // an appended record comes locked
    EXPECT_FALSE(a.lock_record(12));
}

TEST_F(LockTest, SharedChangesNeedALockAndLockedRecordsAreReadAgain) {
    Table a(file("c.dbf")), b(file("c.dbf"));
    a.go_to(4);
    b.go_to(4);
    // Changes made through a shared handle throw LockRequired unless the record is locked.
    EXPECT_THROW(a.put("N", Decimal(1)), LockRequired);
    EXPECT_THROW(a.delete_record(), LockRequired);
    ASSERT_TRUE(a.lock_record());
    a.put("N", Decimal(41));
    a.unlock();
    EXPECT_EQ(b.get("N"), Value(Decimal(0)));  // b's buffer is as read
    ASSERT_TRUE(b.lock_record());
    EXPECT_EQ(b.get("N"), Value(Decimal(41)));  // ... until b locks the record
    b.unlock();

    ASSERT_TRUE(a.append_blank());
    a.put("N", Decimal(99));
    a.commit();
    a.unlock();
    // a's committed append is visible to b as a new lastrec of 11.
    EXPECT_EQ(b.lastrec(), 11u);
    b.go_bottom();
    EXPECT_EQ(b.get("N"), Value(Decimal(99)));
}

TEST_F(LockTest, OpeningSharedOrExclusiveExcludesTheOtherWay) {
    {
        Table shared(file("c.dbf"));
        // While a shared copy is open, both an exclusive open and a re-create are refused. A
        // read-only open is still allowed.
        EXPECT_THROW(Table(file("c.dbf"), OpenMode::Exclusive), OpenConflict);
        EXPECT_THROW(Table::create(file("c.dbf"), {{"X", FieldType::Character, 1, 0}}), OpenConflict);
        Table another(file("c.dbf"), OpenMode::ReadOnly);
    }
    {
        Table excl(file("c.dbf"), OpenMode::Exclusive);
        EXPECT_THROW(Table(file("c.dbf")), OpenConflict);
        EXPECT_THROW(Table(file("c.dbf"), OpenMode::ReadOnly), OpenConflict);
    }
    Table again(file("c.dbf"), OpenMode::Exclusive);
    EXPECT_EQ(again.lastrec(), 10u);  // the refused create left the table alone
}

// Handing exclusive use over in place: another copy can open the table shared at once and sees
// what the exclusive user kept in memory (batched appends, cached index pages), but never finds a
// moment to open it exclusively; taking it back waits until the others have closed it.
TEST_F(LockTest, ExclusiveUseIsHandedOverAndTakenBackInPlace) {
    // a appends 50 keys, buffered in memory and in cached index pages, then shares. b must see
    // them all and the index must verify.
    Table::create(file("k.dbf"), {{"K", FieldType::Character, 10, 0}});
    Table a(file("k.dbf"), OpenMode::Exclusive);
    a.create_index(file("k.ntx"), "k");
    a.set_order(1);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(a.append_blank());
        a.put("K", "key " + std::to_string(100 + i));
    }
    a.share();
    EXPECT_FALSE(a.exclusive());
    EXPECT_THROW(Table(file("k.dbf"), OpenMode::Exclusive), OpenConflict);
    {
        Table b(file("k.dbf"));
        b.open_index(file("k.ntx"));
        b.set_order(1);
        EXPECT_EQ(b.lastrec(), 50u);
        EXPECT_TRUE(b.seek("key 149"));
        EXPECT_EQ(b.verify_index(1), std::nullopt);

        // take_exclusive fails while b is open, and pack() still demands exclusive use.
        EXPECT_FALSE(a.take_exclusive());  // b has it open: a stays a shared user
        EXPECT_FALSE(a.exclusive());
        EXPECT_THROW(a.pack(), NeedExclusive);
        ASSERT_TRUE(b.append_blank());  // a change a must see once it holds the table again
        b.put("K", "from b");
        b.unlock();
    }
    ASSERT_TRUE(a.take_exclusive());
    EXPECT_THROW(Table(file("k.dbf")), OpenConflict);
    // After taking exclusive use back, a reads b's append (record 51) and finds its key through
    // the index.
    EXPECT_EQ(a.lastrec(), 51u);
    EXPECT_TRUE(a.seek("from b"));
    ASSERT_TRUE(a.append_blank());
    a.put("K", "again a");
    a.share();
    Table c(file("k.dbf"));
    c.open_index(file("k.ntx"));
    c.set_order(1);
    EXPECT_TRUE(c.seek("again a"));
    EXPECT_EQ(c.verify_index(1), std::nullopt);
}

TEST_F(LockTest, IndexChangesOfOneCopyReachTheCachedPagesOfAnother) {
    Table::create(file("k.dbf"), {{"K", FieldType::Character, 30, 0}});
    {
        Table t(file("k.dbf"));
        t.create_index(file("k.ntx"), "k");
    }
    Table a(file("k.dbf")), b(file("k.dbf"));
    a.open_index(file("k.ntx"));
    b.open_index(file("k.ntx"));
    a.set_order(1);
    b.set_order(1);
    // Each of the 200 rounds has b seek the key a just added, with the tree pages b walked before
    // still cached. b then rekeys that record, and a's next seek must miss the old key.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(a.append_blank());
        a.put("K", "key " + std::to_string(1000 + i));
        a.unlock();
        EXPECT_TRUE(b.seek("key " + std::to_string(1000 + i)));  // b walked the tree before
        ASSERT_TRUE(b.lock_record());
        b.put("K", "other " + std::to_string(i));
        b.unlock();
        EXPECT_FALSE(a.seek("key " + std::to_string(1000 + i)));
    }
    EXPECT_EQ(a.verify_index(1), std::nullopt);
}

// ---- real processes ------------------------------------------------------------------------

class Worker {
  public:
    // The child maps one pipe to its stdin and the other to its stdout, then runs table_worker
    // from bin_dir. It exits 127 if exec fails. O_CLOEXEC closes the child's other pipe ends on
    // exec, while the dup2'd stdin and stdout stay open.
    explicit Worker(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        const std::string exe = (bin_dir() / "table_worker").string();
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        // The worker's stdin is closed before waiting, so it is at end of file by the time the
        // destructor blocks.
        release();
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) wait();
    }
    // Blocks until the worker says it holds what it was asked to.
    bool ready() {
        // Bytes are read one at a time up to a newline. End of file or a read error ends the line
        // early, and ready() then returns false.
        std::string got;
        char c;
        while (::read(from_, &c, 1) == 1 && c != '\n') got += c;
        return got == "ready";
    }
    void release() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    bool running() {
        int st = 0;
        // waitpid with WNOHANG returns 0 while the child lives. Otherwise the exit status is
        // stored in exit_, as 128 plus the signal number for a signal, so a later wait() returns
        // it.
        if (pid_ < 0 || ::waitpid(pid_, &st, WNOHANG) == 0) return pid_ >= 0;
        exit_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        pid_ = -1;
        return false;
    }
    int wait() {
        if (pid_ < 0) return exit_;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

  private:
    pid_t pid_ = -1;
    int exit_ = -1;
    int to_ = -1, from_ = -1;
};

TEST_F(LockTest, FourProcessesIncrementingTheSameRecordsLoseNothing) {
    std::vector<std::unique_ptr<Worker>> workers;
    // The expected 800 per record is 4 workers × 2000 increments / 10 records. Any lost update
    // shows up as a smaller value.
    for (int i = 0; i < 4; ++i) workers.push_back(std::make_unique<Worker>(std::vector<std::string>{"increment", dir.path(), "2000"}));
    for (auto& w : workers) EXPECT_EQ(w->wait(), 0);
    Table t(file("c.dbf"));
    for (t.go_top(); !t.eof(); t.skip()) EXPECT_EQ(t.get("N"), Value(Decimal(800))) << "record " << t.recno();
}

TEST_F(LockTest, FourProcessesAppendingKeepBothIndexesWhole) {
    Table::create(file("a.dbf"), {{"W", FieldType::Character, 2, 0}, {"S", FieldType::Numeric, 6, 0}});
    {
        Table t(file("a.dbf"), OpenMode::Exclusive);
        // Each record is indexed under two keys in opposite field order. Concurrent appends must
        // keep both trees whole.
        t.create_index(file("a1.ntx"), "w+STR(s,6)");
        t.create_index(file("a2.ntx"), "STR(s,6)+w");
    }
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < 4; ++i)
        workers.push_back(std::make_unique<Worker>(std::vector<std::string>{"append", dir.path(), "5000", "w" + std::to_string(i)}));
    for (auto& w : workers) EXPECT_EQ(w->wait(), 0);

    Table t(file("a.dbf"), OpenMode::ReadOnly);
    t.open_index(file("a1.ntx"));
    t.open_index(file("a2.ntx"));
    ASSERT_EQ(t.lastrec(), 20000u);
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(t.verify_index(order), std::nullopt);  // every record once, under its own key
        t.set_order(order);
        std::set<std::string> seen;
        std::string prev;
        for (t.go_top(); !t.eof(); t.skip()) {
            const std::string k = t.current_key(order);
            // Keys must rise strictly in each order. The set of W+S values confirms 20000 distinct
            // records.
            EXPECT_LT(prev, k);
            seen.insert(std::get<std::string>(t.get("W")) + std::get<Decimal>(t.get("S")).to_plain());
            prev = k;
        }
        EXPECT_EQ(seen.size(), 20000u);
    }
}

TEST_F(LockTest, SeeksOfAnotherProcessNeverMissARecordWhoseKeyIsChanging) {
    Table::create(file("k.dbf"), {{"K", FieldType::Character, 4, 0}});
    {
        Table t(file("k.dbf"), OpenMode::Exclusive);
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(t.append_blank());
            // Only record 1 has a key starting with X. The other records hold A101 to A399.
            t.put("K", i == 0 ? std::string("X1") : "A" + std::to_string(100 + i));
        }
        t.create_index(file("k.ntx"), "k");
    }
    Table t(file("k.dbf"));
    t.open_index(file("k.ntx"));
    t.set_order(1);
    Worker w({"rekey", dir.path(), "3000"});
    int seeks = 0, missed = 0;
    do {
        ++seeks;
        // While the rekey worker runs, each seek for "X" must land on record 1. seeks and missed
        // count the tries and the failures.
        if (!t.seek("X") || t.recno() != 1) ++missed;
    } while (w.running());
    EXPECT_EQ(w.wait(), 0);
    EXPECT_EQ(missed, 0) << "of " << seeks << " seeks";
    EXPECT_EQ(t.verify_index(1), std::nullopt);
}

TEST_F(LockTest, OpenModesAndLocksOfOtherProcesses) {
    {
        Worker w({"hold", dir.path(), "shared"});
        ASSERT_TRUE(w.ready());
        EXPECT_THROW(Table(file("c.dbf"), OpenMode::Exclusive), OpenConflict);
        Table t(file("c.dbf"));
    }
    {
        Worker w({"hold", dir.path(), "exclusive"});
        ASSERT_TRUE(w.ready());
        EXPECT_THROW(Table(file("c.dbf")), OpenConflict);
        Worker refused({"hold", dir.path(), "shared"});
        // A shared open while another process holds the table exclusively makes the worker exit
        // with 5.
        EXPECT_EQ(refused.wait(), 5);
    }
    {
        Worker w({"hold", dir.path(), "table"});
        ASSERT_TRUE(w.ready());
        Table t(file("c.dbf"));
        EXPECT_FALSE(t.lock_record(5));
        EXPECT_FALSE(t.append_blank());
    }
    // All three workers have been destroyed and waited for, so an exclusive open succeeds.
    Table t(file("c.dbf"), OpenMode::Exclusive);  // every holder has gone
}

TEST_F(LockTest, AKilledProcessLeavesNoLockBehind) {
    Worker w({"hold", dir.path(), "lock3"});
    ASSERT_TRUE(w.ready());
    Table t(file("c.dbf"));
    EXPECT_FALSE(t.lock_record(3));
    EXPECT_FALSE(t.lock_table());
    w.kill();
    // A kill shows as 128 + SIGKILL. Once the worker is reaped, its locks on record 3 and the
    // table are gone.
    EXPECT_EQ(w.wait(), 128 + SIGKILL);
    EXPECT_TRUE(t.lock_record(3));
    EXPECT_TRUE(t.lock_table());
}

}  // namespace
}  // namespace platform::table::testing
