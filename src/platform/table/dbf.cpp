// dBASE III table files: header, record I/O, the append protocol and the record locks.
#include "platform/table/dbf.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/file/whole_file.h"
#include "platform/table/errors.h"

namespace platform::table {

namespace {

constexpr uint8_t kVersion = 0x03;
constexpr uint8_t kVersionMemo = 0x83;  // same layout; memo fields are refused below
// Language byte written at offset 29 of new headers; read_header only stores it.
constexpr uint8_t kLanguage852 = 0x64;
// Ends the field descriptors inside the header.
constexpr char kTerminator = 0x0D;
// Written as the single byte after the last record.
constexpr char kEndOfFile = 0x1A;

// Header numbers are little-endian whatever the host byte order.
uint32_t get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Year (since 1900), month and day of today, as the header keeps the date of the last update.
void today(unsigned char* p) {
    // localtime_r fills a local tm, so threads do not share a static result. The year byte holds
    // years since 1900.
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    p[0] = static_cast<unsigned char>(tm.tm_year);
    p[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    p[2] = static_cast<unsigned char>(tm.tm_mday);
}

}  // namespace

// Builds the whole header in memory, then writes it to a file opened for creation under the
// exclusive open lock. A copy that has the table open therefore makes create fail instead of
// seeing the file emptied.
void DbfFile::create(const std::filesystem::path& path, const std::vector<FieldDef>& fields) {
    RecordLayout layout(fields, path.string());
    // 32 bytes of table header, 32 per field and one terminator. For example, 3 fields give 129,
    // and the end-of-file byte makes an empty table of 130 bytes.
    const std::size_t header_length = 32 + 32 * fields.size() + 1;
    if (header_length > 65535) throw FieldError(path.string(), "too many fields");
    // Zero fill leaves the record count at 0 and pads each field name with zero bytes.
    std::string bytes(header_length + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    h[0] = kVersion;
    today(h + 1);
    put32(h + 4, 0);
    put16(h + 8, static_cast<uint16_t>(header_length));
    put16(h + 10, static_cast<uint16_t>(layout.record_length()));
    h[29] = kLanguage852;
    for (std::size_t i = 0; i < layout.fields().size(); ++i) {
        const FieldDef& f = layout.fields()[i];
        unsigned char* d = h + 32 + 32 * i;
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = static_cast<unsigned char>(f.type);
        // Offset of the field within the record, at descriptor byte 12, as the layout computes it.
        put32(d + 12, static_cast<uint32_t>(layout.offset(static_cast<int>(i))));
        d[16] = static_cast<unsigned char>(f.width);
        d[17] = static_cast<unsigned char>(f.decimals);
    }
    bytes[header_length - 1] = kTerminator;
    bytes[header_length] = kEndOfFile;

    LockFile file(path, LockFile::Access::Create);
    if (!file.try_lock(lock_layout::kOpen, 1, LockKind::Exclusive))
        throw OpenConflict(file.name(), "the table is open in another copy");
    // Truncation comes only after the lock is held, so a refused lock leaves an open table's
    // contents intact.
    file.truncate(0);
    file.write_all(bytes.data(), bytes.size(), 0);
    file.sync();
}

DbfFile::DbfFile(const std::filesystem::path& path, OpenMode mode) : DbfFile(path, mode, true) {}

// With check_size false, a table whose file is shorter than its count claims can still be opened,
// which repair relies on.
DbfFile::DbfFile(const std::filesystem::path& path, OpenMode mode, bool check_size)
    : path_(path),
      mode_(mode),
      file_(path, mode == OpenMode::ReadOnly ? LockFile::Access::ReadOnly : LockFile::Access::ReadWrite) {
    open_locked(path);
    read_header(check_size);
}

DbfFile::~DbfFile() {
    try {
        // Records still batched in memory get a last chance to be written here.
        write_pending();
    } catch (...) {
        // a destructor cannot report; commit() is where write failures surface
    }
}

void DbfFile::open_locked(const std::filesystem::path& path) {
    const auto access = mode_ == OpenMode::ReadOnly ? LockFile::Access::ReadOnly : LockFile::Access::ReadWrite;
    for (int attempt = 0;; ++attempt) {
        // Exclusive mode takes the open lock exclusively; Shared and ReadOnly take it shared.
        if (!file_.try_lock(lock_layout::kOpen, 1, mode_ == OpenMode::Exclusive ? LockKind::Exclusive : LockKind::Shared))
            throw OpenConflict(file_.name(), mode_ == OpenMode::Exclusive ? "the table is open in another copy"
                                                                           : "another copy uses the table exclusively");
        // A pack renames a new file over the table: a handle opened on the old one just before
        // must not carry on with it.
        if (file_.names(path) || attempt == 20) return;
        // The handle is reopened by name and locked again. On attempt 20 it is kept whatever
        // names() reports.
        file_ = LockFile(path, access);
    }
}

void DbfFile::read_header(bool check_size) {
    const std::string& name = file_.name();
    unsigned char h[32];
    // The fixed 32 bytes come first to learn header_length. The header is then read again at that
    // length for the field descriptors.
    if (file_.read_some(h, 32, 0) != 32) throw CorruptFile(name, "header is truncated");
    if (h[0] != kVersion && h[0] != kVersionMemo) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", h[0]);
        throw CorruptFile(name, std::string("not a dBASE III table (version byte ") + hex + ")");
    }
    header_.version = h[0];
    header_.year = 1900 + h[1];
    header_.month = h[2];
    header_.day = h[3];
    header_.count = get32(h + 4);
    header_.header_length = get16(h + 8);
    header_.record_length = get16(h + 10);
    header_.language = h[29];
    // The minimum is the fixed part, one descriptor and the terminator: 65 bytes.
    if (header_.header_length < 32 + 32 + 1) throw CorruptFile(name, "header length is too small");

    std::string desc(header_.header_length, '\0');
    if (file_.read_some(desc.data(), desc.size(), 0) != desc.size()) throw CorruptFile(name, "header is truncated");
    std::vector<FieldDef> fields;
    std::size_t pos = 32;
    for (;;) {
        // The terminator must fall inside header_length, and a descriptor running past the end
        // also counts as a missing terminator.
        if (pos >= desc.size()) throw CorruptFile(name, "field list has no terminator");
        if (desc[pos] == kTerminator) break;
        if (pos + 32 > desc.size()) throw CorruptFile(name, "field list has no terminator");
        const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
        FieldDef f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        const char type = static_cast<char>(d[11]);
        if (type != 'C' && type != 'N' && type != 'D' && type != 'L')
            throw CorruptFile(name, "field " + f.name + " has an unsupported type '" + std::string(1, type) + "'");
        f.type = static_cast<FieldType>(type);
        f.width = d[16];
        f.decimals = d[17];
        if (f.type == FieldType::Character) {
            // Wide character fields keep the high byte of the width in the decimals byte.
            f.width += 256 * f.decimals;
            // For example, a width byte of 44 with a decimals byte of 1 gives a width of 300.
            f.decimals = 0;
        }
        fields.push_back(std::move(f));
        pos += 32;
    }
    layout_ = RecordLayout::from_file(std::move(fields), name);
    // The header's record length must agree with the length the fields add up to.
    if (layout_.record_length() != header_.record_length)
        throw CorruptFile(name, "record length " + std::to_string(header_.record_length) + " does not match the fields (" +
                                    std::to_string(layout_.record_length()) + ")");
    // Computed in 64 bits so a large count times the record length cannot overflow. Bytes beyond
    // this size are allowed.
    const uint64_t need = uint64_t(header_.header_length) + uint64_t(header_.count) * header_.record_length;
    if (check_size && file_.size() < need)
        throw CorruptFile(name, "file is shorter than its " + std::to_string(header_.count) + " records");
}

void DbfFile::share() {
    if (read_only()) throw TableError(file_.name(), "the table is open read-only");
    if (!exclusive()) return;
    // The batch is written first. Its records start at the cached count, which other copies may
    // change once the table is shared.
    write_pending();
    // Exclusive to shared on the same open file is one conversion: never refused, never a gap.
    if (!file_.try_lock(lock_layout::kOpen, 1, LockKind::Shared))
        throw TableError(file_.name(), "cannot hand the table over for shared use");
    mode_ = OpenMode::Shared;
}

bool DbfFile::take_exclusive() {
    if (read_only()) throw TableError(file_.name(), "the table is open read-only");
    if (exclusive()) return true;
    // A refused conversion leaves the shared lock as it was.
    if (!file_.try_lock(lock_layout::kOpen, 1, LockKind::Exclusive)) return false;
    refresh_count();  // others may have appended while it was shared
    mode_ = OpenMode::Exclusive;
    return true;
}

uint32_t DbfFile::refresh_count() {
    // During a batch the cached count marks where the batch starts and must not move. With
    // exclusive use nobody else can change it, so the file is not read.
    if (exclusive() || !pending_.empty()) return count();
    unsigned char c[4];
    // Rereads only the four count bytes at offset 4.
    file_.read_exact(c, 4, 4);
    header_.count = get32(c);
    return header_.count;
}

// Counts records past `count` that look whole, stopping at the first whose flag byte is neither '
// ' nor '*', and at the record limit. For example, header 97, record length 10, count 2, size 140:
// used is 117 and room is 23 / 10 = 2.
uint32_t DbfFile::whole_records_after(uint32_t count) const {
    const std::size_t rl = header_.record_length;
    const uint64_t used = uint64_t(header_.header_length) + uint64_t(count) * rl;
    const uint64_t size = file_.size();
    if (size < used + rl) return 0;
    // Clamped so the count cannot pass kMaxRecords.
    const uint64_t room = std::min<uint64_t>((size - used) / rl, uint64_t(lock_layout::kMaxRecords) - count);
    uint32_t n = 0;
    // Scans at most 4096 records per read, so a long tail is never loaded whole.
    std::string flags(std::size_t(std::min<uint64_t>(room, 4096)) * rl, '\0');
    while (n < room) {
        const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(room - n, 4096));
        file_.read_exact(flags.data(), std::size_t(chunk) * rl, used + uint64_t(n) * rl);
        for (uint32_t i = 0; i < chunk; ++i, ++n)
            if (flags[std::size_t(i) * rl] != ' ' && flags[std::size_t(i) * rl] != '*') return n;
    }
    return n;
}

uint32_t DbfFile::records_past_count() {
    std::optional<RegionGuard> guard;
    if (!exclusive()) {
        // The append region is held shared while the tail is read, against appends, which hold it
        // exclusively.
        guard.emplace(file_, lock_layout::kAppend, 1, LockKind::Shared);
        if (pending_.empty()) refresh_count();
    }
    return whole_records_after(header_.count);
}

uint32_t DbfFile::take_records_past_count() {
    if (!exclusive()) throw NeedExclusive(file_.name(), "taking in records past the count needs exclusive use of the table");
    // The batch goes to disk first, so its records are counted by the header and not seen as extra
    // records.
    write_pending();
    const uint32_t n = whole_records_after(header_.count);
    if (n == 0) return 0;
    const uint32_t count = header_.count + n;
    const uint64_t end = header_.header_length + uint64_t(count) * header_.record_length;
    const char eof = kEndOfFile;
    // For example, header 97, record length 10, count 2 and 2 found: end is 137, the end byte goes
    // at 137 and the file is cut to 138.
    file_.write_all(&eof, 1, end);
    file_.truncate(end + 1);
    write_count(count);
    file_.sync();
    return n;
}

DbfFile::Repair DbfFile::repair(const std::filesystem::path& path, const std::filesystem::path& backup) {
    DbfFile f(path, OpenMode::Exclusive, false);
    Repair r;
    const uint64_t size = f.file_.size();
    r.count_before = f.header_.count;
    const uint64_t hl = f.header_.header_length, rl = f.header_.record_length;
    // room is how many whole records fit after the header. For example, header 97, record length
    // 10, size 120 gives 2, and a count of 5 then drops to 2.
    const auto room = static_cast<uint32_t>(size <= hl ? 0 : std::min<uint64_t>((size - hl) / rl, uint64_t(lock_layout::kMaxRecords)));
    r.count_after = std::min(r.count_before, room);
    // Only when the header count is not too high are whole-looking records past it taken in.
    if (r.count_after == r.count_before) r.count_after += f.whole_records_after(r.count_before);
    const uint64_t end = hl + uint64_t(r.count_after) * rl;
    char at_end = 0;
    const bool ends_right = f.file_.read_some(&at_end, 1, end) == 1 && at_end == kEndOfFile;
    if (r.count_after == r.count_before && ends_right && size == end + 1) return r;  // sound: left as it is

    // The whole file is kept under the backup name before anything changes, so the bytes cut can
    // still be recovered.
    std::string bytes(std::size_t(size), '\0');
    f.file_.read_exact(bytes.data(), bytes.size(), 0);
    r.kept = file::keep_copy(backup, bytes);
    // Bytes dropped beyond the new end, not counting a correct end byte at it. For example, size
    // 120 with end 117 holding 0x1A gives 2.
    r.bytes_cut = size > end ? size - end - (ends_right ? 1 : 0) : 0;
    const char eof = kEndOfFile;
    f.file_.write_all(&eof, 1, end);
    f.file_.truncate(end + 1);
    f.write_count(r.count_after);
    f.file_.sync();
    return r;
}

void DbfFile::read(uint32_t recno, char* record) const {
    if (pending(recno)) {
        // Batched records sit after the disk count: record count + 1 is at index 0 of pending_.
        std::memcpy(record, pending_.data() + std::size_t(recno - header_.count - 1) * header_.record_length, header_.record_length);
        return;
    }
    const uint64_t at = header_.header_length + uint64_t(recno - 1) * header_.record_length;
    // recno 0 is rejected before the read, since its offset would wrap. A short read means the
    // record lies past the file's end.
    if (recno == 0 || file_.read_some(record, header_.record_length, at) != header_.record_length)
        throw CorruptFile(file_.name(), "record " + std::to_string(recno) + " lies past the end of the file");
}

// Copies records from `first`, at most n of them, from disk first and then from the batch, and
// returns how many. For example, with a disk count of 10, count() 13, first 9 and n 5, 2 come from
// disk and 3 from the batch starting at index 0.
uint32_t DbfFile::read_many(uint32_t first, uint32_t n, char* records) const {
    if (first == 0 || first > count()) return 0;
    n = std::min(n, count() - first + 1);
    const std::size_t rl = header_.record_length;
    const uint32_t on_disk = first > header_.count ? 0 : std::min(n, header_.count - first + 1);
    if (on_disk > 0) {
        const uint64_t at = header_.header_length + uint64_t(first - 1) * rl;
        const std::size_t got = file_.read_some(records, std::size_t(on_disk) * rl, at);
        const auto whole = static_cast<uint32_t>(got / rl);
        // A short read is reported by the number of the first record not read in full.
        if (whole < on_disk)
            throw CorruptFile(file_.name(), "record " + std::to_string(first + whole) + " lies past the end of the file");
    }
    if (n > on_disk) {
        const uint32_t from = first + on_disk - header_.count - 1;
        std::memcpy(records + std::size_t(on_disk) * rl, pending_.data() + std::size_t(from) * rl, std::size_t(n - on_disk) * rl);
    }
    return n;
}

void DbfFile::write(uint32_t recno, const char* record) {
    if (read_only()) throw TableError(file_.name(), "the table is open read-only");
    if (pending(recno)) {
        std::memcpy(pending_.data() + std::size_t(recno - header_.count - 1) * header_.record_length, record, header_.record_length);
        return;
    }
    // Outside the batch, only records up to the disk count can be written in place.
    if (recno == 0 || recno > header_.count) throw TableError(file_.name(), "no record " + std::to_string(recno));
    file_.write_all(record, header_.record_length, header_.header_length + uint64_t(recno - 1) * header_.record_length);
}

void DbfFile::write_count(uint32_t count) {
    // Date and count lie next to each other at offsets 1 to 7, so both go out in one seven-byte
    // write.
    unsigned char h[7];
    today(h);
    put32(h + 3, count);
    file_.write_all(h, sizeof h, 1);
    header_.count = count;
}

uint32_t DbfFile::append(const char* record, const std::function<void(uint32_t)>& before_count) {
    if (read_only()) throw TableError(file_.name(), "the table is open read-only");
    const std::size_t rl = header_.record_length;
    // With exclusive use or the table lock, the record joins the in-memory batch and count() is
    // returned. Otherwise it is written at once under the append region lock.
    if (exclusive() || table_locked_) {
        // Nobody else appends meanwhile: the count read when the batch begins stays right.
        if (pending_.empty() && !exclusive()) refresh_count();
        if (count() >= uint32_t(lock_layout::kMaxRecords)) throw TableError(file_.name(), "the table is full");
        // Memory stays bounded for users of this class alone; a Table with indexes writes its
        // batches (keys first) long before this.
        if (pending_.size() >= kPendingLimit) write_pending();
        pending_.append(record, rl);
        return count();
    }

    RegionGuard guard(file_, lock_layout::kAppend, 1, LockKind::Exclusive);
    const uint32_t count = refresh_count();
    const uint32_t recno = count + 1;
    if (count >= uint32_t(lock_layout::kMaxRecords)) throw TableError(file_.name(), "the table is full");
    // The new record is locked before it is written. If another copy holds that lock, 0 is
    // returned and nothing is written.
    if (!file_.try_lock(lock_layout::kRecordBase + recno, 1, LockKind::Exclusive)) return 0;
    // Earlier record locks are dropped, leaving only the new record locked.
    for (uint32_t r : locked_) file_.unlock(lock_layout::kRecordBase + r, 1);
    locked_.clear();
    locked_.insert(recno);
    std::string bytes(record, rl);
    // Record and end-of-file byte go out in one write at the old end, overwriting the old end
    // byte.
    bytes.push_back(kEndOfFile);
    file_.write_all(bytes.data(), bytes.size(), header_.header_length + uint64_t(count) * rl);
    // before_count runs once the data is in place but before the count makes the record visible,
    // so dependent writes such as keys can come first.
    if (before_count) before_count(recno);
    write_count(recno);
    return recno;
}

void DbfFile::write_pending(const std::function<void(uint32_t first, uint32_t n)>& before_count) {
    if (pending_.empty()) return;
    const uint32_t first = header_.count + 1;
    const uint32_t n = pending_count();
    std::optional<RegionGuard> guard;
    if (!exclusive()) guard.emplace(file_, lock_layout::kAppend, 1, LockKind::Exclusive);
    // Batch and end-of-file byte go out in one write. The byte is removed again on both paths, so
    // pending_ holds only records.
    pending_.push_back(kEndOfFile);
    try {
        file_.write_all(pending_.data(), pending_.size(), header_.header_length + uint64_t(header_.count) * header_.record_length);
    } catch (...) {
        pending_.pop_back();
        throw;
    }
    pending_.pop_back();
    // before_count gets the first new record number and how many there are, before the count
    // moves.
    if (before_count) before_count(first, n);
    write_count(header_.count + n);
    pending_.clear();
}

bool DbfFile::lock_record(uint32_t recno, bool keep_others) {
    // Exclusive use or the table lock already covers every record.
    if (exclusive() || table_locked_) return true;
    if (!keep_others) {
        // Unless keep_others is set, every other record lock is dropped first, keeping recno's own
        // lock if it is held.
        for (auto it = locked_.begin(); it != locked_.end();) {
            if (*it == recno) {
                ++it;
                continue;
            }
            file_.unlock(lock_layout::kRecordBase + *it, 1);
            it = locked_.erase(it);
        }
    }
    if (locked_.count(recno)) return true;
    // A record that does not exist is not locked: such a lock would only block the next append.
    if (recno == 0 || (recno > header_.count && recno > refresh_count())) return false;
    if (!file_.try_lock(lock_layout::kRecordBase + recno, 1, LockKind::Exclusive)) return false;
    locked_.insert(recno);
    return true;
}

void DbfFile::unlock_record(uint32_t recno) {
    if (locked_.erase(recno)) file_.unlock(lock_layout::kRecordBase + recno, 1);
}

bool DbfFile::lock_table() {
    if (exclusive() || table_locked_) return true;
    if (read_only()) return false;
    if (!file_.try_lock(lock_layout::kTableLockStart, lock_layout::kTableLockLength, LockKind::Exclusive)) return false;
    table_locked_ = true;
    locked_.clear();  // the table lock now covers them
    return true;
}

void DbfFile::unlock_all() {
    if (!table_locked_ && locked_.empty()) return;
    // A batch gathered under the table lock is written before the lock goes, since other copies
    // may append afterwards.
    if (table_locked_) write_pending();
    file_.unlock(lock_layout::kTableLockStart, lock_layout::kTableLockLength);
    table_locked_ = false;
    locked_.clear();
}

void DbfFile::pack() {
    // Copies every record not flagged '*' into a ".pack" file, 4096 at a time. It writes the
    // updated header last, syncs, and renames the copy over the table.
    if (!exclusive()) throw NeedExclusive(file_.name(), "pack needs exclusive use of the table");
    write_pending();
    const std::size_t rl = header_.record_length;
    const std::filesystem::path temporary = path_.string() + ".pack";
    LockFile out(temporary, LockFile::Access::Create);
    // The new file's open lock is taken before truncating, so a second pack cannot empty one that
    // is running.
    if (!out.try_lock(lock_layout::kOpen, 1, LockKind::Exclusive))
        throw OpenConflict(out.name(), "another pack of this table is running");
    out.truncate(0);
    std::string head(header_.header_length, '\0');
    file_.read_exact(head.data(), head.size(), 0);

    constexpr uint32_t kChunk = 4096;
    std::string buf(std::size_t(kChunk) * rl, '\0');
    std::string kept_bytes;
    uint32_t kept = 0;
    for (uint32_t first = 1; first <= header_.count; first += kChunk) {
        const uint32_t n = read_many(first, kChunk, buf.data());
        kept_bytes.clear();
        for (uint32_t i = 0; i < n; ++i)
            if (buf[i * rl] != '*') kept_bytes.append(buf, i * rl, rl);
        if (!kept_bytes.empty()) out.write_all(kept_bytes.data(), kept_bytes.size(), header_.header_length + uint64_t(kept) * rl);
        kept += static_cast<uint32_t>(kept_bytes.size() / rl);
    }
    const char eof = kEndOfFile;
    out.write_all(&eof, 1, header_.header_length + uint64_t(kept) * rl);
    // The header copy keeps the fields and lengths; only the date and the count change.
    auto* h = reinterpret_cast<unsigned char*>(head.data());
    today(h + 1);
    put32(h + 4, kept);
    out.write_all(head.data(), head.size(), 0);
    out.sync();
    // The packed file takes the table's name already locked, so no other copy gets in between.
    out.rename_over(path_);
    // The handle moves to the packed file, which already holds the exclusive open lock under the
    // table's name.
    file_ = std::move(out);
    header_.count = kept;
}

void DbfFile::zap() {
    if (!exclusive()) throw NeedExclusive(file_.name(), "zap needs exclusive use of the table");
    pending_.clear();
    // The count drops to 0 before the file is cut, so a crash between the two leaves a count of 0
    // over leftover records, not a count past the end.
    write_count(0);
    file_.truncate(header_.header_length);
    const char eof = kEndOfFile;
    file_.write_all(&eof, 1, header_.header_length);
    file_.sync();
}

void DbfFile::commit() {
    if (read_only()) return;
    // Unlike the destructor, commit lets batch write failures reach the caller. A read-only table
    // returns before this, having nothing to write.
    write_pending();
    file_.sync();
}

}  // namespace platform::table
