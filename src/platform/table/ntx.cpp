// NTX index files: page cache with change-counter checks, navigation and maintenance.
#include "platform/table/ntx.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/table/errors.h"
#include "platform/table/ntx_format.h"

namespace platform::table {

using ntx::kPage;

// One operation on the index: holds the index lock of the file (shared to read, exclusive to
// change) and brings the header, and with it the cache, up to date. Unused with exclusive use.
class NtxFile::Session {
  public:
    Session(NtxFile& f, bool write) : f_(f), write_(write) {
        if (write && f.read_only_) throw TableError(f.name(), "the index is open read-only");
        if (f.exclusive_) return;
        f.file_.wait_lock(lock_layout::kIndex, 1, write ? LockKind::Exclusive : LockKind::Shared);
        locked_ = true;
        // The header is read under the lock; it drops the cache when the counter or version moved
        // since the last session. A constructor that throws gets no destructor call, so the lock
        // it took is released here before the error is passed on.
        try {
            f.read_header(false);
        } catch (...) {
            release();
            throw;
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The change is complete: write it out (shared use) or keep it for flush() (exclusive use).
    void commit() {
        // The flag is set first, so the destructor does not discard the cache. With exclusive use
        // the dirty pages stay in the cache and only the header is marked, so flush() writes
        // everything in one go.
        committed_ = true;
        if (f_.exclusive_) {
            f_.header_dirty_ = true;
            return;
        }
        // The pages go out before the header. Bumping version and counter makes every other
        // opener's next read_header(false) see a changed header and drop its cache.
        f_.write_dirty();
        ++f_.version_;
        ++f_.counter_;
        f_.write_header();
    }

    ~Session() {
        // A change that failed half-way must not survive in the cache of a shared index.
        if (write_ && !committed_ && !f_.exclusive_) f_.drop_cache();
        release();
        try {
            // Eviction runs after the lock is gone. In shared use the cached pages are clean after
            // commit or were just dropped, so no write happens here without the lock.
            f_.evict_if_needed();
        } catch (...) {
            // eviction writes only with exclusive use; a failure there resurfaces at flush()
        }
    }

  private:
    // This can be called twice (from the constructor's catch and the destructor); `locked_` makes
    // the second call a no-op.
    void release() {
        if (!locked_) return;
        locked_ = false;
        try {
            f_.file_.unlock(lock_layout::kIndex, 1);
        } catch (...) {
            // the lock ends with the file anyway
        }
    }
    NtxFile& f_;
    bool write_;
    // Set only when a shared or exclusive region lock was really taken; exclusive use never sets
    // it.
    bool locked_ = false;
    bool committed_ = false;
};

namespace {

// This is the starting counter when no readable old header exists. XOR of the two clocks, one
// shifted by a bit, makes it unlikely to equal a counter some other opener still holds for this
// path.
uint64_t fresh_counter() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1);
}

}  // namespace

void NtxFile::create(const std::filesystem::path& path, NtxBuilder& builder) {
    LockFile file(path, LockFile::Access::Create);
    RegionGuard guard(file, lock_layout::kIndex, 1, LockKind::Exclusive);
    uint64_t counter = fresh_counter();
    char old[kPage];
    // A file shorter than one page (new or truncated) keeps the fresh counter. A good old header
    // gives old counter + 1, e.g. 41 becomes 42, so openers of the old file see a change and
    // refresh.
    if (file.read_some(old, kPage, 0) == kPage) {
        try {
            counter = ntx::decode_header(old, file.name()).counter + 1;
        } catch (const CorruptFile&) {
            // a damaged old file: start afresh
        }
    }
    builder.write(file, counter);
}

// The first header read fixes the key layout (`info_`, `max_items_`, `half_page_`) for the life of
// this object. In shared use it is read under a short shared lock, so a writer cannot be half-way
// through.
NtxFile::NtxFile(const std::filesystem::path& path, bool exclusive, bool read_only)
    : path_(path),
      file_(path, read_only ? LockFile::Access::ReadOnly : LockFile::Access::ReadWrite),
      exclusive_(exclusive),
      read_only_(read_only) {
    if (exclusive_) {
        read_header(true);
        return;
    }
    RegionGuard guard(file_, lock_layout::kIndex, 1, LockKind::Shared);
    read_header(true);
}

NtxFile::~NtxFile() {
    try {
        flush();
    } catch (...) {
        // a destructor cannot report; commit() is where write failures surface
    }
}

std::string NtxFile::pad(std::string_view key) const {
    std::string k(key.substr(0, std::size_t(info_.key_size)));
    k.resize(std::size_t(info_.key_size), ' ');
    return k;
}

// With `first_time` false the key layout must match what was first read; otherwise the file was
// swapped for another index and the cached pages mean nothing. The whole page is kept in
// `header_image_`, so write_header() changes only its own fields.
void NtxFile::read_header(bool first_time) {
    char buf[kPage];
    if (file_.read_some(buf, kPage, 0) != kPage) throw CorruptFile(name(), "index header is truncated");
    ntx::Header h = ntx::decode_header(buf, name());
    file_size_ = file_.size();
    if (first_time) {
        info_ = h.info;
        max_items_ = h.max_items;
        half_page_ = h.half_page;
    } else {
        if (h.info.key_size != info_.key_size || h.info.key_text != info_.key_text || h.max_items != max_items_)
            throw CorruptFile(name(), "the index was replaced by one with another key");
        if (h.counter != counter_ || h.version != version_) drop_cache();
    }
    version_ = h.version;
    root_ = h.root;
    free_head_ = h.free_head;
    counter_ = h.counter;
    header_image_.assign(buf, kPage);
    // The root must be a whole page inside the file before any descent starts from it.
    if (root_ + kPage > file_size_) throw CorruptFile(name(), "root page lies past the end of the file");
}

// Only version, root, free-list head and counter are patched into the saved image; the key text
// and other fields are written back exactly as read.
void NtxFile::write_header() {
    char* p = header_image_.data();
    ntx::put16(p + 2, version_);
    ntx::put32(p + 4, root_);
    ntx::put32(p + 8, free_head_);
    ntx::put64(p + ntx::kCounterOffset, counter_);
    file_.write_all(p, kPage, 0);
    header_dirty_ = false;
}

// Cached pages are found by slot = offset / kPage, and `referenced` gives them a second chance in
// evict_if_needed(). A returned reference stays valid until a page is evicted or the cache is
// dropped, both of which happen only at session end or in rebuild(). Growing `slots_` moves only
// the unique_ptrs.
NtxFile::Page& NtxFile::page(uint32_t offset) {
    const std::size_t slot = offset / kPage;
    if (offset % kPage == 0 && slot < slots_.size() && slots_[slot]) {
        slots_[slot]->referenced = true;
        return *slots_[slot];
    }
    // Offsets below kPage are the header page, and misaligned or out-of-file offsets come from a
    // damaged tree; all are refused before any read.
    if (offset < kPage || offset % kPage != 0 || uint64_t(offset) + kPage > file_size_)
        throw CorruptFile(name(), "index page offset " + std::to_string(offset) + " lies outside the file");
    char buf[kPage];
    file_.read_exact(buf, kPage, offset);
    auto p = std::make_unique<Page>();
    p->offset = offset;
    p->key_size = info_.key_size;
    p->decode(buf, max_items_, name());
    // This records whether the page is marked free on disk, so allocate_page() can check a
    // free-list link before reusing a page.
    p->free = Page::free_mark(buf);
    Page& ref = *p;
    insert_cached(std::move(p));
    return ref;
}

// Callers pass only slots not yet cached, so `ring_` lists each cached page once. `slots_` at
// least doubles when it grows, keeping the growth amortised.
void NtxFile::insert_cached(std::unique_ptr<Page> page) {
    const std::size_t slot = page->offset / kPage;
    if (slot >= slots_.size()) slots_.resize(std::max(slot + 1, slots_.size() * 2));
    ring_.push_back(static_cast<uint32_t>(slot));
    slots_[slot] = std::move(page);
}

// The head of the free list is reused only if it is a proper page marked free and empty; otherwise
// a new page is added at the end.
uint32_t NtxFile::allocate_page() {
    if (free_head_ != 0) {
        const uint32_t off = free_head_;
        // The head is cleared before it is checked, so a link that fails the checks ends the list
        // instead of being followed again.
        free_head_ = 0;
        header_dirty_ = true;
        if (off != root_ && off % kPage == 0 && uint64_t(off) + kPage <= file_size_) {
            Page& p = page(off);
            if (p.free && p.count() == 0) {
                // A free page keeps the link to the next free page in child[0] (see free_page()).
                free_head_ = p.child[0];
                p.free = false;
                p.clear();
                p.dirty = true;
                return off;
            }
        }
        // Not a free list of ours: leave those pages alone.
    }
    // The end is rounded up to a whole page, e.g. a size of 3·kPage + 100 gives a new page at
    // 4·kPage and a file size of 5·kPage. The page exists only in the cache until it is written.
    const uint64_t end = (file_size_ + kPage - 1) / kPage * kPage;
    // Page offsets are 32-bit in the file, so the new page must end at or below UINT32_MAX.
    if (end + kPage > UINT32_MAX) throw TableError(name(), "the index file is full");
    file_size_ = end + kPage;
    auto p = std::make_unique<Page>();
    p->offset = static_cast<uint32_t>(end);
    p->key_size = info_.key_size;
    p->dirty = true;
    insert_cached(std::move(p));
    header_dirty_ = true;
    return static_cast<uint32_t>(end);
}

// The page is cleared and pushed on the free list, linked through child[0]; like any other dirty
// page, it reaches disk with the next write.
void NtxFile::free_page(uint32_t offset) {
    Page& p = page(offset);
    p.clear();
    p.child[0] = free_head_;
    p.free = true;
    p.dirty = true;
    free_head_ = offset;
    header_dirty_ = true;
}

// Only slots listed in `ring_` hold pages, so resetting those empties the cache; dirty pages are
// discarded unwritten.
void NtxFile::drop_cache() {
    for (uint32_t slot : ring_) slots_[slot].reset();
    ring_.clear();
    hand_ = 0;
}

// Dirty pages are written in file-offset order and marked clean; the header is left to the caller,
// which writes it afterwards.
void NtxFile::write_dirty() {
    std::vector<Page*> dirty;
    for (uint32_t slot : ring_)
        if (slots_[slot]->dirty) dirty.push_back(slots_[slot].get());
    std::sort(dirty.begin(), dirty.end(), [](const Page* a, const Page* b) { return a->offset < b->offset; });
    char buf[kPage];
    for (Page* p : dirty) {
        p->encode(buf, max_items_);
        file_.write_all(buf, kPage, p->offset);
        p->dirty = false;
    }
}

// This is a clock sweep. A referenced page loses its mark and is skipped once; an unreferenced
// page is written if dirty, then dropped. The loop ends because each pass clears marks.
void NtxFile::evict_if_needed() {
    while (ring_.size() > cache_limit_) {
        if (hand_ >= ring_.size()) hand_ = 0;
        Page& p = *slots_[ring_[hand_]];
        if (p.referenced) {
            p.referenced = false;
            ++hand_;
            continue;
        }
        if (p.dirty) {
            char buf[kPage];
            p.encode(buf, max_items_);
            file_.write_all(buf, kPage, p.offset);
        }
        const uint32_t slot = ring_[hand_];
        // The last ring entry is swapped into the freed place and the hand stays put, so the moved
        // entry is examined next.
        ring_[hand_] = ring_.back();
        ring_.pop_back();
        slots_[slot].reset();
    }
}

void NtxFile::flush() {
    // Shared use writes at each commit(), so only exclusive, writable use has anything pending
    // here.
    if (!exclusive_ || read_only_) return;
    bool any = header_dirty_;
    for (uint32_t slot : ring_) any = any || slots_[slot]->dirty;
    if (!any) return;
    write_dirty();
    // Version and counter move only when something was written, so other openers refresh their
    // caches only after real changes.
    ++version_;
    ++counter_;
    write_header();
}

void NtxFile::set_exclusive(bool exclusive) {
    if (exclusive == exclusive_) return;
    // Leaving exclusive use writes out what the cache holds, since shared sessions expect the file
    // to be current.
    if (!exclusive) {
        flush();
        exclusive_ = false;
        return;
    }
    {
        // Before exclusive use stops taking locks, the header is reread once, dropping the cache
        // if another opener changed the file.
        RegionGuard guard(file_, lock_layout::kIndex, 1, LockKind::Shared);
        read_header(false);
    }
    exclusive_ = true;
}

void NtxFile::sync() {
    flush();
    if (!read_only_) file_.sync();
}

// ---- navigation -------------------------------------------------------------------------

namespace {
// A child chain that loops never reaches offset 0 and so ends up here, past `depth_limit_`.
[[noreturn]] void too_deep(const std::string& file) { throw CorruptFile(file, "index tree loops or is too deep"); }
}  // namespace

// The one descent of every search: at each page the first item above (key, recno), or not below
// it without `after`; `forward` keeps the nearest item at or past that point, otherwise the
// nearest one before it.
std::optional<NtxEntry> NtxFile::find(std::string_view key, uint32_t recno, bool after, bool forward) {
    std::optional<NtxEntry> best;
    uint32_t off = root_;
    // Deeper pages hold items ever closer to the target, so the item kept last is the nearest. For
    // example, on a page [B, D] a forward search for C keeps D, then descends into child 1, which
    // can only hold items between B and D.
    for (int depth = 0; off != 0; ++depth) {
        if (depth > depth_limit_) too_deep(name());
        Page& p = page(off);
        // With `after` the search is strict: the first item greater than (key, recno). Without it,
        // the first item not below it.
        const int at = p.search(key, recno, after);
        const int keep = forward ? at : at - 1;
        if (keep >= 0 && keep < p.count()) best = NtxEntry{std::string(p.key(keep)), p.recno[std::size_t(keep)]};
        off = p.child[std::size_t(at)];
    }
    return best;
}

std::optional<NtxEntry> NtxFile::edge(bool last) {
    // The highest possible pair, searched backward, gives the largest item; the all-zero key with
    // record 0, searched forward, gives the smallest.
    if (last) return find(std::string(std::size_t(info_.key_size), '\xFF'), UINT32_MAX, false, false);
    return find(std::string(std::size_t(info_.key_size), '\0'), 0, false, true);
}

std::optional<NtxEntry> NtxFile::first() {
    // Each public read opens a shared session, so the header and cache match the file before the
    // descent.
    Session s(*this, false);
    return edge(false);
}

std::optional<NtxEntry> NtxFile::last() {
    Session s(*this, false);
    return edge(true);
}

std::optional<NtxEntry> NtxFile::next(const NtxEntry& after) {
    Session s(*this, false);
    // Keys are compared at full width, so the caller's key is padded; a strict forward search
    // gives the item just after (key, recno).
    return find(pad(after.key), after.recno, true, true);
}

std::optional<NtxEntry> NtxFile::prev(const NtxEntry& before) {
    Session s(*this, false);
    // A non-strict backward search keeps the item before the first one not below (key, recno),
    // i.e. the one just before it.
    return find(pad(before.key), before.recno, false, false);
}

std::optional<NtxEntry> NtxFile::lower_bound(std::string_view key) {
    Session s(*this, false);
    // The keys that begin with `key` are those not below it padded with the lowest bytes.
    std::string low(key.substr(0, std::size_t(info_.key_size)));
    low.resize(std::size_t(info_.key_size), '\0');
    return find(low, 0, false, true);
}

// ---- maintenance ------------------------------------------------------------------------

// Ordered descent to the item (key, recno). `path` gets (page, child taken) for each page above
// and (page, item or insertion point) for the last one. true when the item is there.
bool NtxFile::locate(std::string_view key, uint32_t recno, std::vector<std::pair<uint32_t, int>>& path) {
    path.clear();
    uint32_t off = root_;
    for (int depth = 0;; ++depth) {
        if (depth > depth_limit_) too_deep(name());
        Page& p = page(off);
        const int lo = p.search(key, recno, false);
        path.emplace_back(off, lo);
        // The first item not below (key, recno) is the item itself when it is equal. A leaf
        // without a match is where the item would be inserted.
        if (lo < p.count() && ntx::compare(p.key(lo), p.recno[std::size_t(lo)], key, recno) == 0) return true;
        if (p.leaf()) return false;
        off = p.child[std::size_t(lo)];
    }
}

namespace {

// Searches the items equal to `key` in any order of record numbers (indexes written by other
// tools need not order equal keys by record), keeping the path as locate() does.
bool locate_any(NtxFile::Page& (*get)(void*, uint32_t), void* ctx, uint32_t off, std::string_view key, uint32_t recno,
                std::vector<std::pair<uint32_t, int>>& path, int depth, int limit, const std::string& file) {
    if (depth > limit) too_deep(file);
    NtxFile::Page& p = get(ctx, off);
    // This is a linear scan: [lo, hi) are the items equal to `key`. Each child from lo to hi can
    // hold equal keys, so each is searched before its item is tested. At i == hi only the child is
    // searched.
    int lo = 0;
    while (lo < p.count() && p.key(lo) < key) ++lo;
    int hi = lo;
    while (hi < p.count() && p.key(hi) == key) ++hi;
    for (int i = lo; i <= hi; ++i) {
        path.emplace_back(off, i);
        // On success, every page on the way keeps its (page, index) entry in `path`, ending with
        // the page that holds the item.
        if (!p.leaf() && locate_any(get, ctx, p.child[std::size_t(i)], key, recno, path, depth + 1, limit, file)) return true;
        if (i < hi && p.recno[std::size_t(i)] == recno) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

void NtxFile::insert_locked(std::string_view key, uint32_t recno) {
    // In a unique index any item with the same key, whatever its record, blocks the insert. The
    // forward search with record 0 finds the first item at or above the key.
    if (info_.unique) {
        auto e = find(key, 0, false, true);
        if (e && e->key == key) return;
    }
    std::vector<std::pair<uint32_t, int>> path;
    // An identical (key, recno) already present is left alone.
    if (locate(key, recno, path)) return;
    const auto [leaf, pos] = path.back();
    path.pop_back();
    Page* p = &page(leaf);
    p->insert(pos, key, recno, 0);
    p->dirty = true;
    const std::size_t ks = std::size_t(info_.key_size);
    while (p->count() > max_items_) {
        // The middle item h moves up; the left page keeps items 0..h-1, and the right page gets
        // items h+1.. with their children. For example, with max_items_ 4 and 5 items, h = 2: left
        // keeps 2 items, item 2 rises, and right takes 2.
        const int h = p->count() / 2;
        const uint32_t roff = allocate_page();
        Page& r = page(roff);
        r.keys.assign(p->keys, std::size_t(h + 1) * ks);
        r.recno.assign(p->recno.begin() + h + 1, p->recno.end());
        r.child.assign(p->child.begin() + h + 1, p->child.end());
        r.dirty = true;
        const std::string mid_key(p->key(h));
        const uint32_t mid_rec = p->recno[std::size_t(h)];
        p->keys.resize(std::size_t(h) * ks);
        p->recno.resize(std::size_t(h));
        p->child.resize(std::size_t(h) + 1);
        p->dirty = true;
        // When the root splits, a new root is made with the old root as child 0 and the raised
        // item pointing to the right half, so the tree grows by one level.
        if (path.empty()) {
            const uint32_t noff = allocate_page();
            Page& nr = page(noff);
            nr.clear();
            nr.child[0] = p->offset;
            nr.insert(0, mid_key, mid_rec, roff);
            nr.dirty = true;
            root_ = noff;
            header_dirty_ = true;
            break;
        }
        const auto [poff, ci] = path.back();
        path.pop_back();
        Page& parent = page(poff);
        parent.insert(ci, mid_key, mid_rec, roff);
        parent.dirty = true;
        // The parent has gained an item and may now be over full, so the loop checks it next.
        p = &parent;
    }
}

bool NtxFile::remove_locked(std::string_view key, uint32_t recno) {
    std::vector<std::pair<uint32_t, int>> path;
    // Indexes whose equal keys are not ordered by record can hide the item from the ordered
    // descent, so the slower search of all equal keys is the fallback.
    if (!locate(key, recno, path)) {
        path.clear();
        auto get = [](void* ctx, uint32_t off) -> Page& { return static_cast<NtxFile*>(ctx)->page(off); };
        if (!locate_any(get, this, root_, key, recno, path, 0, depth_limit_, name())) return false;
    }
    auto [off, i] = path.back();
    Page* p = &page(off);
    Page* leaf = p;
    if (p->leaf()) {
        p->erase(i);
        p->dirty = true;
    } else {
        // Take the item's predecessor (the last item of the rightmost leaf on its left) in its place.
        uint32_t c = p->child[std::size_t(i)];
        for (int depth = 0;; ++depth) {
            if (depth > depth_limit_) too_deep(name());
            Page& q = page(c);
            if (q.leaf()) {
                leaf = &q;
                break;
            }
            path.emplace_back(c, q.count());
            c = q.child[std::size_t(q.count())];
        }
        // An empty leaf has no predecessor to take, and `last` would be -1.
        if (leaf->count() == 0) throw CorruptFile(name(), "index page at " + std::to_string(leaf->offset) + " is empty");
        const int last = leaf->count() - 1;
        std::memcpy(p->keys.data() + std::size_t(i) * std::size_t(info_.key_size), leaf->key(last).data(),
                    std::size_t(info_.key_size));
        p->recno[std::size_t(i)] = leaf->recno[std::size_t(last)];
        p->dirty = true;
        leaf->erase(last);
        leaf->dirty = true;
        path.emplace_back(leaf->offset, last);
    }
    // The last entry is the page that lost an item. What remains are its ancestors, each with the
    // child taken, which is the form fix_underflow() expects.
    path.pop_back();
    fix_underflow(path, leaf->offset);
    return true;
}

void NtxFile::fix_underflow(std::vector<std::pair<uint32_t, int>>& path, uint32_t current) {
    // A page below half of `max_items_` is repaired. For example, with max_items_ 4 (min 2), a
    // page left with 1 item borrows from a sibling holding 3, or merges with one holding 2.
    const int min = max_items_ / 2;
    const std::size_t ks = std::size_t(info_.key_size);
    auto set_item = [&](Page& dst, int i, std::string_view k, uint32_t r) {
        std::memcpy(dst.keys.data() + std::size_t(i) * ks, k.data(), ks);
        dst.recno[std::size_t(i)] = r;
    };
    while (!path.empty()) {
        Page& cur = page(current);
        if (cur.count() >= min) return;
        const auto [poff, ci] = path.back();
        path.pop_back();
        Page& parent = page(poff);
        if (ci > 0) {
            Page& left = page(parent.child[std::size_t(ci - 1)]);
            if (left.count() > min) {
                // Rotate one item through the parent from the left sibling.
                cur.keys.insert(0, parent.key(ci - 1).data(), ks);
                cur.recno.insert(cur.recno.begin(), parent.recno[std::size_t(ci - 1)]);
                // For inner pages the left sibling's last child moves with the item; leaves carry
                // child pointers too (all zero), so the counts stay in step.
                cur.child.insert(cur.child.begin(), left.child.back());
                const int l = left.count() - 1;
                set_item(parent, ci - 1, left.key(l), left.recno[std::size_t(l)]);
                left.keys.resize(std::size_t(l) * ks);
                left.recno.pop_back();
                left.child.pop_back();
                cur.dirty = left.dirty = parent.dirty = true;
                return;
            }
        }
        if (ci < parent.count()) {
            Page& right = page(parent.child[std::size_t(ci + 1)]);
            if (right.count() > min) {
                cur.insert(cur.count(), parent.key(ci), parent.recno[std::size_t(ci)], right.child[0]);
                set_item(parent, ci, right.key(0), right.recno[0]);
                right.keys.erase(0, ks);
                right.recno.erase(right.recno.begin());
                right.child.erase(right.child.begin());
                cur.dirty = right.dirty = parent.dirty = true;
                return;
            }
        }
        // Merge with a sibling and the item between them.
        const int s = ci > 0 ? ci - 1 : ci;
        if (s >= parent.count()) return;  // a parent without items: nothing to merge with
        Page& a = page(parent.child[std::size_t(s)]);
        Page& b = page(parent.child[std::size_t(s + 1)]);
        a.keys.append(parent.key(s));
        a.recno.push_back(parent.recno[std::size_t(s)]);
        a.keys.append(b.keys);
        a.recno.insert(a.recno.end(), b.recno.begin(), b.recno.end());
        a.child.insert(a.child.end(), b.child.begin(), b.child.end());
        a.dirty = true;
        const uint32_t gone = b.offset;
        parent.erase(s);
        parent.dirty = true;
        free_page(gone);
        // The parent lost its separator and may now be under full, so the loop repeats one level
        // up.
        current = poff;
    }
    Page& root = page(root_);
    // A root emptied by a merge has one child left, which becomes the new root, and the tree loses
    // a level.
    if (root.count() == 0 && !root.leaf()) {
        const uint32_t old = root_;
        root_ = root.child[0];
        header_dirty_ = true;
        free_page(old);
    }
}

void NtxFile::insert(std::string_view key, uint32_t recno) {
    // If insert_locked throws, the session ends uncommitted, and a shared index drops its cache.
    Session s(*this, true);
    insert_locked(pad(key), recno);
    s.commit();
}

bool NtxFile::remove(std::string_view key, uint32_t recno) {
    Session s(*this, true);
    const bool found = remove_locked(pad(key), recno);
    s.commit();
    return found;
}

void NtxFile::replace(std::string_view old_key, std::string_view new_key, uint32_t recno) {
    // One session: another copy's seek sees the record under one key or the other, never under none.
    Session s(*this, true);
    // The result is ignored: the new key is inserted even if the old one was not found.
    remove_locked(pad(old_key), recno);
    insert_locked(pad(new_key), recno);
    s.commit();
}

void NtxFile::insert_many(std::vector<NtxEntry> entries) {
    if (entries.empty()) return;
    // Padding and sorting happen before the session, so the exclusive lock is held only for the
    // inserts. All of them share one commit.
    for (auto& e : entries) e.key = pad(e.key);
    // In key order the descents share their pages.
    std::sort(entries.begin(), entries.end(),
              [](const NtxEntry& a, const NtxEntry& b) { return ntx::compare(a.key, a.recno, b.key, b.recno) < 0; });
    Session s(*this, true);
    for (const auto& e : entries) insert_locked(e.key, e.recno);
    s.commit();
}

void NtxFile::rebuild(NtxBuilder& builder) {
    if (read_only_) throw TableError(name(), "the index is open read-only");
    std::optional<RegionGuard> guard;
    if (!exclusive_) {
        // In shared use the exclusive lock spans the whole rebuild. The header is reread so
        // `counter_` is current before it is raised.
        guard.emplace(file_, lock_layout::kIndex, 1, LockKind::Exclusive);
        read_header(false);
    }
    // The builder rewrites the file, so cached pages and any pending header change no longer
    // apply.
    drop_cache();
    header_dirty_ = false;
    // Writing counter + 1 makes every other opener drop its cache; read_header(true) then takes
    // the rebuilt file's key layout.
    builder.write(file_, counter_ + 1);
    read_header(true);
}

// ---- checking -----------------------------------------------------------------------------

void NtxFile::walk(const std::function<void(const NtxEntry&)>& visit) {
    Session s(*this, false);
    std::set<uint32_t> seen;
    int leaf_depth = -1;
    std::optional<NtxEntry> prev;
    // This is an in-order traversal: child i is visited before item i, so entries reach `visit` in
    // index order. Each page may be reached only once, and all leaves must lie at the same depth.
    std::function<void(uint32_t, int)> go = [&](uint32_t off, int depth) {
        if (depth > depth_limit_) too_deep(name());
        if (!seen.insert(off).second) throw CorruptFile(name(), "index page at " + std::to_string(off) + " is reached twice");
        // Copy what we need: visiting children may evict nothing (no session ends), but stay simple.
        Page& p = page(off);
        const std::vector<uint32_t> child = p.child;
        const std::vector<uint32_t> recno = p.recno;
        const std::string keys = p.keys;
        const bool leaf = p.leaf();
        const std::size_t ks = std::size_t(info_.key_size);
        if (leaf) {
            if (leaf_depth < 0) leaf_depth = depth;
            if (leaf_depth != depth) throw CorruptFile(name(), "index leaves lie at different depths");
        }
        for (std::size_t i = 0; i <= recno.size(); ++i) {
            if (!leaf) go(child[i], depth + 1);
            if (i == recno.size()) break;
            NtxEntry e{keys.substr(i * ks, ks), recno[i]};
            // Only keys are compared, because equal keys may come in any record order (see
            // locate_any).
            if (prev && prev->key > e.key)
                throw CorruptFile(name(), "index keys out of order at record " + std::to_string(e.recno));
            visit(e);
            prev = std::move(e);
        }
    };
    go(root_, 0);
}

}  // namespace platform::table
