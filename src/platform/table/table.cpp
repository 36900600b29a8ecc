// The Table: current record, order and xBase navigation over a DBF file and its indexes.
#include "platform/table/table_internal.h"

#include <algorithm>

namespace platform::table {

// Lets compiled expressions read whatever record the Table is evaluating: fields through
// field_binding(), RECNO() from eval_recno_ and DELETED() from the flag byte of eval_record_, all
// of which key_of() points at other records while it computes their keys.
class Table::RecordBinder : public Binder {
  public:
    explicit RecordBinder(Table& t) : t_(t) {}
    std::optional<FieldBinding> bind_field(std::string_view alias, std::string_view name) override {
        // An alias naming neither this table's alias nor its file stem gets no binding here; an
        // empty alias always binds to this table.
        if (!alias.empty() && !t_.alias_matches(alias)) return std::nullopt;
        return t_.field_binding(name);
    }
    int64_t recno() override { return t_.eval_recno_; }
    bool deleted() override { return t_.eval_record_[0] == '*'; }

  private:
    Table& t_;
};

namespace {

// Only the ASCII letters a to z are raised; every other byte passes unchanged, so aliases match
// without regard to case only for those letters.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

}  // namespace

void Table::create(const std::filesystem::path& path, const std::vector<FieldDef>& fields) { DbfFile::create(path, fields); }

Table::Table(const std::filesystem::path& path, OpenMode mode) : dbf_(std::make_unique<DbfFile>(path, mode)) {
    stem_ = upper(path.stem().string());
    alias_ = stem_;
    // The buffer is sized to the record length before eval_record_ points into it; original_
    // starts equal, so nothing counts as changed.
    record_.assign(dbf_->layout().record_length(), ' ');
    original_ = record_;
    eval_record_ = record_.data();
    binder_ = std::make_unique<RecordBinder>(*this);
    go_top();
}

// flush() goes before write_batch(), as in commit(), so a change to a still-pending record is in
// the batch before the batch is written with its keys.
Table::~Table() {
    try {
        flush();
        write_batch();
    } catch (...) {
        // nothing can be reported from here; commit() and unlock() are where write errors surface
    }
}

const std::filesystem::path& Table::path() const { return dbf_->path(); }

void Table::set_alias(std::string_view alias) { alias_ = upper(alias); }

bool Table::alias_matches(std::string_view alias) const {
    const std::string a = upper(alias);
    return a == alias_ || a == stem_;
}

Binder& Table::binder() { return *binder_; }

std::optional<FieldBinding> Table::field_binding(std::string_view name) {
    const int i = field_index(name);
    if (i < 0) return std::nullopt;
    FieldBinding b;
    b.def = dbf_->layout().field(i);
    // The getter and `raw` read through eval_record_ rather than record_, so one binding follows
    // whichever record key_of() is evaluating; the lambda captures `this`, so the binding must not
    // outlive the Table.
    b.get = [this, i] { return dbf_->layout().get(eval_record_, i); };
    b.raw = &eval_record_;
    b.offset = dbf_->layout().offset(i);
    return b;
}

// ---- the current record ---------------------------------------------------------------------

Value Table::get(int i) const { return dbf_->layout().get(record_.data(), i); }

Value Table::get(std::string_view name) const {
    const int i = field_index(name);
    if (i < 0) throw FieldError(dbf_->name(), "no field " + std::string(name));
    return get(i);
}

std::string_view Table::raw(int i) const { return dbf_->layout().raw(record_.data(), i); }

// EOF is checked first, then read-only, then whether this copy may write the current record.
void Table::require_writable() {
    if (eof_) throw TableError(dbf_->name(), "no current record to change (end of file)");
    if (read_only()) throw TableError(dbf_->name(), "the table is open read-only");
    if (!dbf_->may_write(recno_)) throw LockRequired(dbf_->name(), "record " + std::to_string(recno_) + " is not locked");
}

void Table::put(int i, const Value& v) {
    require_writable();
    if (i < 0 || i >= field_count()) throw FieldError(dbf_->name(), "no field number " + std::to_string(i + 1));
    dbf_->layout().put(record_.data(), i, v);
    dirty_ = true;
}

void Table::put(std::string_view name, const Value& v) {
    const int i = field_index(name);
    if (i < 0) throw FieldError(dbf_->name(), "no field " + std::string(name));
    put(i, v);
}

bool Table::deleted() const { return record_[0] == '*'; }

void Table::delete_record() {
    require_writable();
    record_[0] = '*';
    dirty_ = true;
}

void Table::recall() {
    require_writable();
    record_[0] = ' ';
    dirty_ = true;
}

uint32_t Table::lastrec() { return dbf_->refresh_count(); }

// The current change is written first, so it is on disk before the records past the count are
// taken in.
uint32_t Table::take_records_past_count() {
    flush();
    return dbf_->take_records_past_count();
}

std::string Table::key_of(const KeyFunction& key, const char* record, uint32_t recno) {
    // Restore puts evaluation back on the current record when key_of() returns, and also when the
    // key function throws.
    struct Restore {
        Table& t;
        ~Restore() {
            t.eval_record_ = t.record_.data();
            t.eval_recno_ = t.recno_;
        }
    } restore{*this};
    eval_record_ = record;
    eval_recno_ = recno;
    return key();
}

void Table::flush() {
    if (!dirty_) return;
    // A record still in the append batch has no index entries yet, so its new bytes are only
    // stored; write_batch() computes its keys later from what it reads back.
    if (dbf_->pending(recno_)) {
        // Still in the append batch: its keys are made when the batch is written.
        dbf_->write(recno_, record_.data());
        original_ = record_;
        dirty_ = false;
        return;
    }
    // Old keys come from original_ and new ones from record_, both before the write, because
    // original_ is overwritten right after it; an index whose key did not change is left alone.
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(indexes_.size());
    for (auto& ix : indexes_)
        keys.emplace_back(key_of(ix->key, original_.data(), recno_), key_of(ix->key, record_.data(), recno_));
    dbf_->write(recno_, record_.data());
    original_ = record_;
    dirty_ = false;
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        if (keys[i].first == keys[i].second) continue;
        indexes_[i]->file->replace(keys[i].first, keys[i].second, recno_);
        // The change moved the current record within the current order, so the remembered entry is
        // dropped and position_entry() rebuilds it from current_key().
        if (order_ == int(i) + 1) position_.reset();
    }
}

void Table::write_batch() {
    if (dbf_->pending_count() == 0) return;
    flush();
    // A scratch buffer: each record of the batch is read back through dbf_, so record_ and its
    // evaluation state are left alone.
    std::string rec(record_.size(), ' ');
    dbf_->write_pending([&](uint32_t first, uint32_t n) {
        // The keys go in before the count is raised: no copy ever sees a counted record its
        // indexes lack.
        for (auto& ix : indexes_) {
            std::vector<NtxEntry> entries;
            entries.reserve(n);
            // For a batch with first = 11 and n = 3, records 11, 12 and 13 are read, and each
            // index receives its three entries in one insert_many() call.
            for (uint32_t r = first; r < first + n; ++r) {
                dbf_->read(r, rec.data());
                entries.push_back({key_of(ix->key, rec.data(), r), r});
            }
            ix->file->insert_many(std::move(entries));
        }
    });
}

void Table::commit() {
    flush();
    write_batch();
    // Every index is synced before the table's own commit.
    for (auto& ix : indexes_) ix->file->sync();
    dbf_->commit();
}

void Table::share() {
    if (!exclusive()) return;
    commit();
    dbf_->share();
    for (auto& ix : indexes_) ix->file->set_exclusive(false);
}

bool Table::take_exclusive() {
    if (exclusive()) return true;
    flush();
    if (!dbf_->take_exclusive()) return false;
    for (auto& ix : indexes_) ix->file->set_exclusive(true);
    // While the table was shared another copy may have changed the current record, so it is read
    // again.
    reread();
    return true;
}

// ---- positioning ---------------------------------------------------------------------------

void Table::load(uint32_t recno) {
    dbf_->read(recno, record_.data());
    original_ = record_;
    dirty_ = false;
    recno_ = recno;
    eval_recno_ = recno;
    eof_ = false;
}

void Table::reread() {
    if (eof_) return;
    load(recno_);
}

void Table::set_eof() {
    std::fill(record_.begin(), record_.end(), ' ');
    original_ = record_;
    dirty_ = false;
    recno_ = dbf_->count() + 1;
    eval_recno_ = recno_;
    eof_ = true;
    position_.reset();
}

// The filter is called with the just-loaded record current, so it reads that record's fields.
bool Table::visible() { return (!hide_deleted_ || record_[0] != '*') && (!filter_ || filter_()); }

bool Table::load_visible(uint32_t recno) {
    if (recno == 0) return false;
    // Record 0 is never a record. A number past the known count is checked against the header
    // again, so records another copy appended since can still be reached.
    if (recno > dbf_->count() && recno > dbf_->refresh_count()) return false;
    load(recno);
    return visible();
}

bool Table::natural_scan(uint32_t from, bool forward) {
    if (forward) {
        for (uint32_t r = from;; ++r) {
            if (r > dbf_->count() && r > dbf_->refresh_count()) return false;
            if (load_visible(r)) return true;
        }
    }
    // A start past the known count is replaced by the header's count, then clamped to count().
    if (from > dbf_->count()) from = dbf_->refresh_count();
    for (uint32_t r = std::min(from, dbf_->count()); r >= 1; --r)
        if (load_visible(r)) return true;
    return false;
}

// Steps through the current index from `e` until an entry's record is counted and visible;
// position_ then holds that entry, so the next skip continues from it.
bool Table::index_scan(std::optional<NtxEntry> e, bool forward) {
    NtxFile& ix = *indexes_[std::size_t(order_ - 1)]->file;
    while (e) {
        // An entry for a record that is not (yet) counted is passed over.
        if (load_visible(e->recno)) {
            position_ = std::move(e);
            return true;
        }
        e = forward ? ix.next(*e) : ix.prev(*e);
    }
    return false;
}

NtxEntry Table::position_entry() {
    // The remembered entry is reused only while it still names the current record; after go_to()
    // or a key change it is rebuilt from the current key.
    if (position_ && position_->recno == recno_) return *position_;
    return NtxEntry{current_key(order_), recno_};
}

void Table::go_to(uint32_t recno) {
    flush();
    write_batch();
    found_ = false;
    bof_ = false;
    position_.reset();
    // go_to() ignores the filter and deleted hiding; an out-of-range number gives EOF, with BOF
    // set only when the table has no records.
    if (recno == 0 || (recno > dbf_->count() && recno > dbf_->refresh_count())) {
        set_eof();
        bof_ = dbf_->count() == 0;
        return;
    }
    load(recno);
}

void Table::go_top() {
    flush();
    write_batch();
    found_ = false;
    bof_ = false;
    position_.reset();
    const bool ok = order_ == 0 ? natural_scan(1, true) : index_scan(indexes_[std::size_t(order_ - 1)]->file->first(), true);
    // No visible record at all: EOF and BOF are both set.
    if (!ok) {
        set_eof();
        bof_ = true;
    }
}

void Table::go_bottom() {
    flush();
    write_batch();
    found_ = false;
    bof_ = false;
    position_.reset();
    const bool ok = order_ == 0 ? natural_scan(dbf_->refresh_count(), false)
                                : index_scan(indexes_[std::size_t(order_ - 1)]->file->last(), false);
    if (!ok) {
        set_eof();
        bof_ = true;
    }
}

void Table::skip(int64_t n) {
    flush();
    write_batch();
    found_ = false;
    bof_ = false;
    if (n == 0) {
        // skip(0) at EOF blanks the phantom record again; elsewhere it reloads the record from
        // disk.
        if (eof_)
            set_eof();
        else
            reread();
        return;
    }
    // A null index means natural order.
    NtxFile* ix = order_ == 0 ? nullptr : indexes_[std::size_t(order_ - 1)]->file.get();
    for (; n > 0; --n) {
        // Reaching EOF ends a forward skip early; the remaining count is dropped without error.
        if (eof_) return;
        const bool ok = ix ? index_scan(ix->next(position_entry()), true) : natural_scan(recno_ + 1, true);
        if (!ok) {
            set_eof();
            return;
        }
    }
    for (; n < 0; ++n) {
        bool ok;
        if (eof_)
            ok = ix ? index_scan(ix->last(), false) : natural_scan(dbf_->refresh_count(), false);
        else
            ok = ix ? index_scan(ix->prev(position_entry()), false) : natural_scan(recno_ - 1, false);
        if (!ok) {
            // Before the first record: stay on the first visible one, with BOF set.
            go_top();
            bof_ = true;
            return;
        }
    }
}

bool Table::seek(std::string_view key) {
    if (order_ == 0) throw TableError(dbf_->name(), "seek needs an index order");
    flush();
    write_batch();
    found_ = false;
    bof_ = false;
    position_.reset();
    NtxFile& ix = *indexes_[std::size_t(order_ - 1)]->file;
    // With an 8-byte key, "SMITHJOHNX" becomes "SMITHJOH"; a shorter key matches every entry that
    // begins with it.
    key = key.substr(0, std::size_t(ix.info().key_size));
    for (auto e = ix.lower_bound(key); e; e = ix.next(*e)) {
        // Entries come in key order, so the first one that no longer begins with the key ends the
        // search; matches that are not visible are passed over.
        if (std::string_view(e->key).substr(0, key.size()) != key) break;
        if (load_visible(e->recno)) {
            position_ = std::move(e);
            found_ = true;
            return true;
        }
    }
    // A failed seek leaves the table at EOF with found() false.
    set_eof();
    return false;
}

// ---- appending and locks --------------------------------------------------------------------

bool Table::append_blank() { return append_record(std::string(record_.size(), ' ')); }

bool Table::append_record(std::string_view bytes) {
    if (read_only()) throw TableError(dbf_->name(), "the table is open read-only");
    if (bytes.size() != record_.size())
        throw TableError(dbf_->name(), "a record of " + std::to_string(bytes.size()) + " bytes for records of " +
                                           std::to_string(record_.size()));
    flush();
    // Once the pending appends reach kBatchBytes (4 MiB) they are written before this record
    // joins.
    if (dbf_->pending_bytes() >= kBatchBytes) write_batch();
    // Without exclusive use or the table lock the record is written at once and its keys go in
    // before the count is raised; otherwise it joins the batch (see write_batch()).
    const uint32_t n = dbf_->append(bytes.data(), [&](uint32_t recno) {
        for (auto& ix : indexes_) ix->file->insert(key_of(ix->key, bytes.data(), recno), recno);
    });
    // 0 means the append was refused; the current record stays as it was.
    if (n == 0) return false;
    record_.assign(bytes);
    original_ = record_;
    dirty_ = false;
    recno_ = n;
    eval_recno_ = n;
    eof_ = bof_ = found_ = false;
    position_.reset();
    return true;
}

bool Table::lock_record(uint32_t recno, bool keep_others) {
    // recno 0 means the current record, which cannot be locked at EOF.
    if (recno == 0) {
        if (eof_) return false;
        recno = recno_;
    }
    flush();  // a pending change is written while its lock still holds
    if (!dbf_->lock_record(recno, keep_others)) return false;
    // Only the current record is re-read; other locked records are read when they become current.
    if (recno == recno_) reread();
    return true;
}

bool Table::lock_table() {
    flush();
    if (!dbf_->lock_table()) return false;
    reread();
    return true;
}

void Table::unlock() {
    flush();
    // Under exclusive use no other copy can append, so the batch may wait for commit or close.
    if (!exclusive()) write_batch();  // the table lock ends: the batch goes out under it
    dbf_->unlock_all();
}

void Table::unlock_record(uint32_t recno) {
    // Only a change to the record being unlocked is written first.
    if (recno == recno_) flush();
    dbf_->unlock_record(recno);
}

// ---- whole-table operations -----------------------------------------------------------------

void Table::pack() {
    if (!exclusive()) throw NeedExclusive(dbf_->name(), "pack needs exclusive use of the table");
    flush();
    // Batched appends reach the file before pack rewrites it; reindex() follows because packing
    // renumbers the records.
    write_batch();
    dbf_->pack();
    reindex();
}

void Table::zap() {
    if (!exclusive()) throw NeedExclusive(dbf_->name(), "zap needs exclusive use of the table");
    flush();
    dbf_->zap();
    // The open indexes are rebuilt from the table that zap() has just emptied.
    reindex();
}

}  // namespace platform::table
