// The Table's indexes: creating, opening, rebuilding and checking them.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/table/key_plan.h"
#include "platform/table/table_internal.h"

namespace platform::table {

namespace {

// Holds the table lock of a shared table while its indexes are built from every record, so that
// no other copy changes or appends records meanwhile.
class BuildLock {
  public:
    // Nothing is taken when the file is open exclusively or this copy already holds the table
    // lock. taken_ records that this object took the lock, so the destructor releases only a lock
    // it acquired itself.
    BuildLock(DbfFile& dbf) : dbf_(dbf) {
        if (dbf.exclusive() || dbf.table_locked()) return;
        if (!dbf.lock_table()) throw TableError(dbf.name(), "cannot build an index while another copy holds locks on the table");
        taken_ = true;
    }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;
    ~BuildLock() {
        if (!taken_) return;
        try {
            dbf_.unlock_all();
        } catch (...) {
            // ends with the file
        }
    }

  private:
    DbfFile& dbf_;
    bool taken_ = false;
};

}  // namespace

// Takes ownership of the file, key function and expression (expr may be null) and appends them.
// The count after the push is the new index's order, because orders run from 1 and index(order)
// reads indexes_[order - 1].
int Table::add_index(std::unique_ptr<NtxFile> file, KeyFunction key, std::unique_ptr<Expression> expr) {
    auto ix = std::make_unique<OpenIndex>();
    ix->file = std::move(file);
    ix->key = std::move(key);
    ix->expr = std::move(expr);
    indexes_.push_back(std::move(ix));
    return index_count();
}

// One index being built: its sorter and how its keys are made.
struct Table::BuildJob {
    BuildJob(const NtxInfo& info, std::size_t memory) : builder(info, memory), key_size(std::size_t(info.key_size)) {}
    NtxBuilder builder;
    std::size_t key_size;
    // key and expr point at the caller's key and expression, which stay alive for the whole build.
    // plan is set only when there is an expression; a pure plan writes keys from the record bytes
    // alone.
    const KeyFunction* key = nullptr;
    const Expression* expr = nullptr;
    std::unique_ptr<detail::KeyPlan> plan;
};

namespace {

// A second thread that runs one task at a time for the index builds.
class Helper {
  public:
    // thread_ is declared last, so the thread starts only after the mutex, condition variable and
    // flags it uses are constructed.
    Helper() : thread_([this] { loop(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    // Stops the loop and joins. A task still running is finished first, because the loop checks
    // stop_ only between tasks.
    ~Helper() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Holds one task at a time, so the caller must call wait() before starting the next one.
    void start(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m_);
            task_ = std::move(task);
            busy_ = true;
        }
        cv_.notify_all();
    }
    // Waits for the task; its failure is thrown here.
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return !busy_; });
        // The stored failure is cleared as it is thrown, so the next wait starts clean.
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

  private:
    void loop() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            // Wakes for stop or for a task. The lock is dropped while the task runs, so start and
            // wait are not blocked meanwhile.
            cv_.wait(lock, [this] { return stop_ || (busy_ && task_); });
            if (stop_) return;
            auto task = std::move(task_);
            task_ = nullptr;
            lock.unlock();
            try {
                task();
            } catch (...) {
                lock.lock();
                error_ = std::current_exception();
                lock.unlock();
            }
            lock.lock();
            // busy_ is cleared only after any error has been stored, so wait() sees the task's
            // failure.
            busy_ = false;
            cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> task_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

// hardware_concurrency may report 0 when the count is unknown, and that counts as one core here.
bool two_cores() { return std::thread::hardware_concurrency() >= 2; }

}  // namespace

// A chunk of records stays in the processor's cache while every index takes its keys from it.
constexpr std::size_t kChunkBytes = 1u << 20;

// One pass over the records in large chunks; each index gets its key of every record, written
// by its plan straight from the record bytes where it has one. Indexes whose plans need nothing
// of this object are split with a second thread, chunk by chunk.
void Table::fill(std::vector<BuildJob*>& jobs, const std::function<void(double)>& progress) {
    const uint32_t count = dbf_->refresh_count();
    const std::size_t rl = dbf_->layout().record_length();
    // Records per chunk: with 200-byte records, 1 MiB holds 5242 of them. A record longer than 1
    // MiB still gives a chunk of one.
    const uint32_t chunk = static_cast<uint32_t>(std::max<std::size_t>(1, kChunkBytes / rl));
    std::string buf(std::size_t(chunk) * rl, '\0');

    std::vector<BuildJob*> mine, theirs;
    for (BuildJob* j : jobs) {
        const bool pure = j->plan && j->plan->pure();
        // A pure job goes to the helper only while the helper has fewer than half the jobs. With
        // five pure jobs, jobs.size() / 2 is 2, so two go to the helper and three stay here. A
        // single job, or a single core, keeps everything on this thread.
        if (pure && two_cores() && jobs.size() >= 2 && theirs.size() < jobs.size() / 2)
            theirs.push_back(j);
        else
            mine.push_back(j);
    }
    std::optional<Helper> helper;
    if (!theirs.empty()) helper.emplace();
    // Every builder is given the record count before slot(recno) is used.
    for (BuildJob* j : jobs) j->builder.expect(count);

    // Keys made by the evaluator repoint eval_record_ at the chunk buffer. This puts it back on
    // the current record when fill ends, whether it returns or throws.
    struct Restore {
        Table& t;
        ~Restore() {
            t.eval_record_ = t.record_.data();
            t.eval_recno_ = t.recno_;
        }
    } restore{*this};
    detail::KeyPlan::Workspace main_space, helper_space;
    std::string text;
    auto keys = [&](const std::vector<BuildJob*>& list, uint32_t first, uint32_t n, detail::KeyPlan::Workspace& space, bool main) {
        for (BuildJob* j : list) {
            for (uint32_t i = 0; i < n; ++i) {
                const char* rec = buf.data() + std::size_t(i) * rl;
                const uint32_t recno = first + i;
                char* out = j->builder.slot(recno);
                // Pure plans read only the record bytes and a workspace, so the helper can run
                // them; each thread has its own workspace.
                if (j->plan && j->plan->pure()) {
                    j->plan->write(out, rec, recno, space);
                    continue;
                }
                // Any other key sets eval_record_ and eval_recno_, which are shared state of this
                // table, so it may run only on the calling thread.
                if (!main) throw std::logic_error("a key that needs the evaluator on the helper thread");
                eval_record_ = rec;
                eval_recno_ = recno;
                if (j->plan) {
                    j->plan->write(out, rec, recno, space);
                    continue;
                }
                if (j->expr)
                    j->expr->key_into(text);
                else
                    text = (*j->key)();
                // The key is cut or padded with blanks to the index's key size: a key size of 10
                // and text "ABC" give the 3 letters followed by 7 blanks.
                const std::size_t len = std::min(j->key_size, text.size());
                std::memcpy(out, text.data(), len);
                std::memset(out + len, ' ', j->key_size - len);
            }
        }
    };
    // A count of 0 skips the loop. The last chunk takes only the records left: count 12000 with
    // chunk 5242 reads 5242, 5242 and then 1516.
    for (uint32_t first = 1; first <= count; first += chunk) {
        const uint32_t n = dbf_->read_many(first, std::min(chunk, count - first + 1), buf.data());
        // The helper keys its jobs from the same buffer at the same time. Each job writes only its
        // own builder's slots, and first and n are copied into the task.
        if (helper) helper->start([&, first, n] { keys(theirs, first, n, helper_space, false); });
        try {
            keys(mine, first, n, main_space, true);
        } catch (...) {
            // The helper still reads buf and the lambda's captures, so it must finish before the
            // exception leaves fill.
            if (helper) helper->wait();
            throw;
        }
        if (helper) helper->wait();
        // Progress is the share of records read so far, and it reaches 1.0 after the last chunk.
        if (progress) progress(double(first + n - 1) / double(count));
    }
}

// Sorts and writes every job, two at a time where there are two cores. Each thread hands the
// memory of the job it finished to the next one it takes.
void Table::write_jobs(std::vector<BuildJob*>& jobs, const std::function<void(std::size_t)>& write) {
    // A lone job may use both cores inside its builder, since no second job runs beside it.
    if (jobs.size() == 1 && two_cores()) jobs[0]->builder.use_two_threads();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        NtxBuilder* done = nullptr;
        // Both threads draw job numbers from the shared counter, so each job is written once, by
        // whichever thread draws it.
        for (std::size_t i; (i = next++) < jobs.size();) {
            // On a thread's first job there is no finished job to lend memory from.
            if (done) done->lend_room(jobs[i]->builder);
            write(i);
            done = &jobs[i]->builder;
        }
    };
    if (jobs.size() < 2 || !two_cores()) {
        work();
        return;
    }
    Helper helper;
    helper.start(work);
    try {
        work();
    } catch (...) {
        // Pushing the counter past the end stops the helper from taking another job. The helper
        // finishes the job in hand before wait returns.
        next = jobs.size();
        helper.wait();
        throw;
    }
    // wait also rethrows a failure from the helper's jobs.
    helper.wait();
}

std::unique_ptr<Table::BuildJob> Table::make_job(const NtxInfo& info, const KeyFunction& key, const Expression* expr, std::size_t memory) {
    auto job = std::make_unique<BuildJob>(info, memory);
    job->key = &key;
    job->expr = expr;
    // The plan is bound to the address of eval_record_, so a plan that is not pure reads whichever
    // record fill points it at.
    if (expr) job->plan = expr->key_plan(&eval_record_);
    return job;
}

std::vector<int> Table::build_new(std::vector<NewIndex> list, std::size_t memory, const std::function<void(double)>& progress) {
    if (read_only()) throw TableError(dbf_->name(), "the table is open read-only");
    flush();
    write_batch();
    // Building over an index this table has open replaces it in its place in the list; its
    // cached pages must not outlive the old file.
    constexpr std::size_t kNew = SIZE_MAX;
    std::vector<std::size_t> slots;
    for (const NewIndex& n : list) {
        std::size_t slot = kNew;
        // With an error code, equivalent gives false instead of throwing when the new path does
        // not exist yet. If several open indexes match, the last one is taken.
        std::error_code ec;
        for (std::size_t i = 0; i < indexes_.size(); ++i)
            if (indexes_[i]->file && std::filesystem::equivalent(indexes_[i]->file->path(), n.path, ec)) slot = i;
        if (slot != kNew) {
            indexes_[slot]->file->flush();
            indexes_[slot]->file.reset();
            // The position was held on the closed file, so it is dropped when that index is the
            // current order.
            if (order_ == int(slot) + 1) position_.reset();
        }
        slots.push_back(slot);
    }
    std::vector<std::unique_ptr<NtxFile>> files(list.size());
    try {
        {
            // This block releases the build lock before the new files are opened.
            BuildLock lock(*dbf_);
            std::vector<std::unique_ptr<BuildJob>> owned;
            std::vector<BuildJob*> jobs;
            for (const NewIndex& n : list) {
                owned.push_back(make_job(n.info, n.key, n.expr.get(), memory));
                jobs.push_back(owned.back().get());
            }
            fill(jobs, progress);
            write_jobs(jobs, [&](std::size_t i) { NtxFile::create(list[i].path, jobs[i]->builder); });
        }
        // The files are reopened in the table's own exclusive and read-only modes.
        for (std::size_t i = 0; i < list.size(); ++i) files[i] = std::make_unique<NtxFile>(list[i].path, exclusive(), read_only());
    } catch (...) {
        // The old indexes are gone with their files: leave them out of the list.
        for (std::size_t k = indexes_.size(); k-- > 0;) {
            // Going from the back keeps earlier positions valid while erasing, and order_ follows
            // the shift. With order_ at 3, erasing the entry at k 1 makes it 2; erasing the
            // current index leaves order 0.
            if (indexes_[k]->file) continue;
            indexes_.erase(indexes_.begin() + std::ptrdiff_t(k));
            if (order_ == int(k) + 1) order_ = 0;
            if (order_ > int(k) + 1) --order_;
        }
        throw;
    }
    std::vector<int> orders;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // New paths are appended in list order. A replaced index keeps its slot, and so keeps its
        // order number.
        if (slots[i] == kNew) {
            orders.push_back(add_index(std::move(files[i]), std::move(list[i].key), std::move(list[i].expr)));
            continue;
        }
        OpenIndex& ix = *indexes_[slots[i]];
        ix.file = std::move(files[i]);
        ix.key = std::move(list[i].key);
        ix.expr = std::move(list[i].expr);
        orders.push_back(int(slots[i]) + 1);
    }
    return orders;
}

// The key function captures a pointer to the expression owned by the same NewIndex, so n.key is
// valid only while n.expr lives. Moving the unique_ptr keeps that address.
Table::NewIndex Table::compiled(const std::filesystem::path& path, std::string_view key_text, bool unique) {
    auto expr = std::make_unique<Expression>(Expression::compile(key_text, binder()));
    NewIndex n;
    n.path = path;
    n.info.key_text = std::string(key_text);
    n.info.key_size = expr->key_width();
    n.info.key_decimals = expr->key_decimals();
    n.info.unique = unique;
    const Expression* e = expr.get();
    n.key = [e] { return e->key(); };
    n.expr = std::move(expr);
    return n;
}

int Table::create_index(const std::filesystem::path& path, std::string_view key_text, const IndexOptions& options) {
    std::vector<NewIndex> list;
    list.push_back(compiled(path, key_text, options.unique));
    return build_new(std::move(list), options.build_memory, {}).front();
}

int Table::create_index(const std::filesystem::path& path, std::string_view key_text, KeyFunction key, int key_size,
                        const IndexOptions& options) {
    // Without an expression there is no key plan: the build calls key on the calling thread for
    // each record, and key_decimals is left at NtxInfo's own value.
    NewIndex n;
    n.path = path;
    n.info.key_text = std::string(key_text);
    n.info.key_size = key_size;
    n.info.unique = options.unique;
    n.key = std::move(key);
    std::vector<NewIndex> list;
    list.push_back(std::move(n));
    return build_new(std::move(list), options.build_memory, {}).front();
}

void Table::create_indexes(const std::vector<IndexRequest>& requests, const std::function<void(double)>& progress,
                           std::size_t build_memory) {
    std::vector<NewIndex> list;
    for (const IndexRequest& r : requests) list.push_back(compiled(r.path, r.key_text, r.unique));
    build_new(std::move(list), build_memory, progress);
}

int Table::open_index(const std::filesystem::path& path) {
    flush();
    write_batch();  // the index must get the keys of the batch
    auto file = std::make_unique<NtxFile>(path, exclusive(), read_only());
    std::unique_ptr<Expression> expr;
    try {
        expr = std::make_unique<Expression>(Expression::compile(file->info().key_text, binder()));
    } catch (const ExprError& e) {
        // The header names a key this table cannot compute: the file belongs elsewhere or is damaged.
        throw CorruptFile(file->name(), "key expression does not fit the table: " + std::string(e.what()));
    }
    // The compiled key must be exactly as wide as the keys the file stores, or the file is refused
    // as not matching the table.
    if (expr->key_width() != file->info().key_size)
        throw CorruptFile(file->name(), "key expression gives " + std::to_string(expr->key_width()) + " bytes, the index holds " +
                                            std::to_string(file->info().key_size));
    const Expression* e = expr.get();
    return add_index(std::move(file), [e] { return e->key(); }, std::move(expr));
}

int Table::open_index(const std::filesystem::path& path, KeyFunction key) {
    flush();
    write_batch();
    // Here the key function is used as given, with no check against the file's header.
    return add_index(std::make_unique<NtxFile>(path, exclusive(), read_only()), std::move(key), nullptr);
}

void Table::close_indexes() {
    flush();
    write_batch();
    for (auto& ix : indexes_) ix->file->flush();
    indexes_.clear();
    // Order 0 selects no index: set_order accepts it, while index() rejects it.
    order_ = 0;
    position_.reset();
}

void Table::set_order(int order) {
    // 0 means no index, and 1..index_count() pick one.
    if (order < 0 || order > index_count()) throw TableError(dbf_->name(), "no index order " + std::to_string(order));
    flush();
    order_ = order;
    position_.reset();
}

const NtxFile& Table::index(int order) const {
    if (order < 1 || order > index_count()) throw TableError(dbf_->name(), "no index order " + std::to_string(order));
    return *indexes_[std::size_t(order - 1)]->file;
}

std::string Table::index_key_text(int order) const { return index(order).info().key_text; }

std::string Table::current_key(int order) {
    // Called only to validate order; it throws on a bad one.
    index(order);
    OpenIndex& ix = *indexes_[std::size_t(order - 1)];
    std::string k = key_of(ix.key, record_.data(), recno_);
    // Padded or cut to the stored key size, so it compares byte for byte with the keys in the
    // file.
    k.resize(std::size_t(ix.file->info().key_size), ' ');
    return k;
}

void Table::reindex() {
    if (read_only()) throw TableError(dbf_->name(), "the table is open read-only");
    flush();
    write_batch();
    {
        BuildLock lock(*dbf_);
        std::vector<std::unique_ptr<BuildJob>> owned;
        std::vector<BuildJob*> jobs;
        for (auto& ix : indexes_) {
            // Every open index is rebuilt from its own header info with the default build memory.
            // Each file is rebuilt in place, so order numbers do not change.
            owned.push_back(make_job(ix->file->info(), ix->key, ix->expr.get(), kDefaultBuildMemory));
            jobs.push_back(owned.back().get());
        }
        fill(jobs, {});
        write_jobs(jobs, [&](std::size_t i) { indexes_[i]->file->rebuild(jobs[i]->builder); });
    }
    go_top();
}

std::optional<std::string> Table::verify_index(int order) {
    index(order);
    flush();
    write_batch();
    OpenIndex& ix = *indexes_[std::size_t(order - 1)];
    const NtxInfo& info = ix.file->info();
    const std::size_t ks = std::size_t(info.key_size);
    const uint32_t count = dbf_->refresh_count();
    // The buffer has one key-size slot per record number, with slot 0 unused: with key size 8,
    // record 3's key sits at bytes 24..31.
    std::string keys(std::size_t(count + 1) * ks, '\0');
    std::vector<bool> seen(std::size_t(count) + 1, false);
    std::optional<std::string> problem;
    try {
        ix.file->walk([&](const NtxEntry& e) {
            // walk visits every entry; once a problem is found the rest are skipped, so the first
            // problem is the one reported.
            if (problem) return;
            if (e.recno == 0 || e.recno > count) {
                problem = "the index holds record " + std::to_string(e.recno) + ", past the end of the table";
            } else if (seen[e.recno]) {
                problem = "record " + std::to_string(e.recno) + " is twice in the index";
            } else {
                seen[e.recno] = true;
                keys.replace(std::size_t(e.recno) * ks, ks, e.key);
            }
        });
    } catch (const CorruptFile& e) {
        // A damaged file reports its reason as the result instead of throwing.
        return e.reason();
    }
    if (problem) return problem;
    const std::size_t rl = dbf_->layout().record_length();
    std::string rec(rl, ' ');
    // The second pass recomputes each record's key from the record read from the file, not from
    // the current record buffer.
    for (uint32_t r = 1; r <= count; ++r) {
        dbf_->read(r, rec.data());
        std::string expect = key_of(ix.key, rec.data(), r);
        expect.resize(ks, ' ');
        if (!seen[r]) {
            if (info.unique) continue;  // a unique index keeps only the first record of a key
            return "record " + std::to_string(r) + " is missing from the index";
        }
        if (keys.compare(std::size_t(r) * ks, ks, expect) != 0)
            return "record " + std::to_string(r) + " is under a stale key in the index";
    }
    return std::nullopt;
}

}  // namespace platform::table
