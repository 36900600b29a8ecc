// Bulk creation of NTX indexes: fixed-width (key, record) items sorted in place by a radix sort
// within a memory budget, sorted runs in temporary files merged when they exceed it, then a
// balanced tree written bottom-up, each page encoded straight into the output buffer.
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <queue>
#include <thread>
#include <utility>

#include "platform/table/errors.h"
#include "platform/table/ntx.h"
#include "platform/table/ntx_format.h"

namespace platform::table {

// A sorted run in a temporary file (removed when closed).
struct NtxBuilder::Run {
    std::FILE* file = nullptr;
    uint64_t items = 0;
    std::string buffer;
    Run() : file(std::tmpfile()) {
        if (!file) throw IoError("", "cannot make a temporary file for sorting keys", errno);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (file) std::fclose(file);
    }
};

namespace {

// Items are the key bytes followed by the record number big-endian, so that comparing whole
// items byte-wise orders them by key and then by record.
void put_be32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (24 - 8 * i));
}
uint32_t get_be32(const char* p) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

class Source {
  public:
    virtual ~Source() = default;
    virtual const char* next() = 0;  // the next item in order, nullptr at the end
};

class MemorySource : public Source {
  public:
    MemorySource(const char* items, std::size_t count, std::size_t item) : p_(items), end_(items + count * item), item_(item) {}
    const char* next() override {
        if (p_ >= end_) return nullptr;
        const char* at = p_;
        p_ += item_;
        return at;
    }

  private:
    const char* p_;
    const char* end_;
    std::size_t item_;
};

// Sorting: most significant byte first, the items moved in place (American flag sort); small
// groups by insertion.
constexpr std::size_t kMaxItem = 256 + 4;

// Items are a few dozen bytes: copied a word at a time, without a call.
inline void copy_item(char* to, const char* from, std::size_t w) {
    std::size_t i = 0;
    for (; i + 8 <= w; i += 8) {
        uint64_t x;
        std::memcpy(&x, from + i, 8);
        std::memcpy(to + i, &x, 8);
    }
    for (; i < w; ++i) to[i] = from[i];
}

void insertion_sort(char* a, std::size_t n, std::size_t w, std::size_t d) {
    char tmp[kMaxItem];
    for (std::size_t i = 1; i < n; ++i) {
        char* x = a + i * w;
        if (std::memcmp(x - w + d, x + d, w - d) <= 0) continue;
        copy_item(tmp, x, w);
        std::size_t j = i;
        do {
            copy_item(a + j * w, a + (j - 1) * w, w);
            --j;
        } while (j > 0 && std::memcmp(a + (j - 1) * w + d, tmp + d, w - d) > 0);
        copy_item(a + j * w, tmp, w);
    }
}

// Groups larger than this are dealt out through a spare buffer (see below).
constexpr std::size_t kInCache = 256u << 10;

void radix_sort(char* a, std::size_t n, std::size_t w, std::size_t d, char* spare) {
    for (;;) {
        if (n < 48) {
            insertion_sort(a, n, w, d);
            return;
        }
        if (d >= w) return;
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i) ++count[static_cast<unsigned char>(a[i * w + d])];
        if (count[static_cast<unsigned char>(a[d])] == n) {
            ++d;  // every item has this byte: go on to the next
            continue;
        }
        std::size_t start[257], next[256];
        start[0] = 0;
        for (int b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
        std::memcpy(next, start, sizeof next);
        if (spare && n * w > kInCache) {
            // Too large for the processor's cache: items are dealt to their groups in the spare
            // buffer (reads in order, 256 streams of writes) and copied back in one sweep, which
            // misses the cache far less than moving them around in place.
            for (std::size_t i = 0; i < n; ++i) {
                const char* item = a + i * w;
                copy_item(spare + next[static_cast<unsigned char>(item[d])]++ * w, item, w);
            }
            std::memcpy(a, spare, n * w);
            for (int b = 0; b < 256; ++b)
                if (count[b] > 1) radix_sort(a + start[b] * w, count[b], w, d + 1, spare + start[b] * w);
            return;
        }
        char first_buffer[kMaxItem], second_buffer[kMaxItem];
        for (int b = 0; b < 256; ++b) {
            while (next[b] < start[b + 1]) {
                char* slot = a + next[b] * w;
                unsigned v = static_cast<unsigned char>(slot[d]);
                if (v == unsigned(b)) {
                    ++next[b];
                    continue;
                }
                // Carry the item to its group, taking the one there on, until one belongs here.
                char* held = first_buffer;
                char* other = second_buffer;
                copy_item(held, slot, w);
                do {
                    char* dest = a + next[v]++ * w;
                    const unsigned dv = static_cast<unsigned char>(dest[d]);
                    copy_item(other, dest, w);
                    copy_item(dest, held, w);
                    std::swap(held, other);
                    v = dv;
                } while (v != unsigned(b));
                copy_item(slot, held, w);
                ++next[b];
            }
        }
        for (int b = 0; b < 256; ++b)
            if (count[b] > 1) radix_sort(a + start[b] * w, count[b], w, d + 1, nullptr);
        return;
    }
}

// Reads one run back through a fixed buffer.
class RunReader {
  public:
    RunReader(std::FILE* f, std::size_t item, std::size_t buffer) : f_(f), item_(item), buf_(buffer / item * item, '\0') {
        std::rewind(f_);
    }
    const char* next() {
        if (pos_ >= len_) {
            len_ = std::fread(buf_.data(), 1, buf_.size(), f_) / item_ * item_;
            pos_ = 0;
            if (len_ == 0) return nullptr;
        }
        const char* p = buf_.data() + pos_;
        pos_ += item_;
        return p;
    }

  private:
    std::FILE* f_;
    std::size_t item_;
    std::string buf_;
    std::size_t pos_ = 0, len_ = 0;
};

class MergeSource : public Source {
  public:
    MergeSource(std::vector<std::unique_ptr<RunReader>> readers, std::size_t item) : readers_(std::move(readers)), item_(item) {
        for (std::size_t i = 0; i < readers_.size(); ++i)
            if (const char* p = readers_[i]->next()) heap_.push({p, i});
    }
    const char* next() override {
        if (heap_.empty()) return nullptr;
        Head h = heap_.top();
        heap_.pop();
        current_.assign(h.item, item_);
        if (const char* p = readers_[h.run]->next()) heap_.push({p, h.run});
        return current_.data();
    }

  private:
    struct Head {
        const char* item;
        std::size_t run;
    };
    struct Later {
        std::size_t n;
        bool operator()(const Head& a, const Head& b) const { return std::memcmp(a.item, b.item, n) > 0; }
    };
    std::vector<std::unique_ptr<RunReader>> readers_;
    std::size_t item_;
    std::priority_queue<Head, std::vector<Head>, Later> heap_{Later{item_}};
    std::string current_;
};

// Drops items whose key equals the one before (unique indexes keep the first record).
class UniqueSource : public Source {
  public:
    UniqueSource(Source& in, std::size_t key) : in_(in), key_(key) {}
    const char* next() override {
        while (const char* p = in_.next()) {
            if (have_ && std::memcmp(p, last_.data(), key_) == 0) continue;
            last_.assign(p, key_);
            have_ = true;
            return p;
        }
        return nullptr;
    }

  private:
    Source& in_;
    std::size_t key_;
    std::string last_;
    bool have_ = false;
};

// The same on two threads: the first byte that differs deals the items out, then each thread
// sorts about half of the groups (each group with its own part of the spare room).
void radix_sort_two(char* a, std::size_t n, std::size_t w, char* spare) {
    std::size_t d = 0;
    std::size_t count[256];
    for (;; ++d) {
        if (d >= w) return;
        std::fill(std::begin(count), std::end(count), std::size_t(0));
        for (std::size_t i = 0; i < n; ++i) ++count[static_cast<unsigned char>(a[i * w + d])];
        if (count[static_cast<unsigned char>(a[d])] != n) break;
    }
    std::size_t start[257], next[256];
    start[0] = 0;
    for (int b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
    std::memcpy(next, start, sizeof next);
    for (std::size_t i = 0; i < n; ++i) {
        const char* item = a + i * w;
        copy_item(spare + next[static_cast<unsigned char>(item[d])]++ * w, item, w);
    }
    std::memcpy(a, spare, n * w);
    int split = 0;
    while (split < 256 && start[split + 1] * 2 < n) ++split;
    auto groups = [&](int from, int to) {
        for (int b = from; b < to; ++b)
            if (count[b] > 1) radix_sort(a + start[b] * w, count[b], w, d + 1, spare + start[b] * w);
    };
    std::thread other(groups, split, 256);
    groups(0, split);
    other.join();
}

// Writes a balanced tree of a known number of items, page by page in file order: every page
// is written after the pages below it, so one pass over the sorted items suffices. One page per
// level is filled at a time, in the NTX byte layout, and copied to the output when complete.
class TreeWriter {
  public:
    TreeWriter(LockFile& file, Source& source, int key_size, int max_items)
        : file_(file), source_(source), ks_(std::size_t(key_size)), max_(max_items), item_(std::size_t(key_size) + 8),
          base_(2 + 2 * std::size_t(max_items + 1)) {
        // Every page carries the offsets of all its item places, used or not.
        blank_.assign(ntx::kPage, '\0');
        for (int i = 0; i <= max_; ++i) ntx::put16(blank_.data() + 2 + 2 * i, static_cast<uint16_t>(base_ + std::size_t(i) * item_));
        out_.reserve(kOutput);
    }

    uint32_t write_tree(uint64_t n) {
        // Height: the least h whose full tree ((max+1)^h - 1 items) holds n.
        capacity_.push_back(0);
        int h = 1;
        capacity_.push_back(uint64_t(max_));
        while (capacity_.back() < n) {
            capacity_.push_back(capacity_.back() * uint64_t(max_ + 1) + uint64_t(max_));
            ++h;
        }
        pages_.assign(std::size_t(h + 1), std::string());
        const uint32_t root = build(n, h);
        flush_out();
        return root;
    }

  private:
    static constexpr std::size_t kOutput = 4u << 20;

    uint32_t build(uint64_t n, int h) {
        std::string& page = pages_[std::size_t(h)];
        page = blank_;
        int count = 0;
        if (h == 1) {
            for (uint64_t i = 0; i < n; ++i) take(page, count++, 0);
        } else {
            const uint64_t child_cap = capacity_[std::size_t(h - 1)];
            const uint64_t children = (n + 1 + child_cap) / (child_cap + 1);  // ceil((n+1)/(cap+1))
            const uint64_t rest = n - (children - 1);
            for (uint64_t i = 0; i < children; ++i) {
                const uint64_t size = rest / children + (i < rest % children ? 1 : 0);
                const uint32_t child = build(size, h - 1);
                if (i + 1 < children)
                    take(page, count++, child);
                else
                    ntx::put32(page.data() + base_ + std::size_t(count) * item_, child);
            }
        }
        ntx::put16(page.data(), static_cast<uint16_t>(count));
        return emit(page);
    }

    // Next item from the source into place i of the page, with `left` as its left page.
    void take(std::string& page, int i, uint32_t left) {
        const char* item = source_.next();
        if (!item) throw TableError(file_.name(), "fewer keys than counted while building the index");
        char* at = page.data() + base_ + std::size_t(i) * item_;
        ntx::put32(at, left);
        ntx::put32(at + 4, get_be32(item + ks_));
        std::memcpy(at + 8, item, ks_);
    }

    uint32_t emit(const std::string& page) {
        const uint64_t off = next_;
        if (off + ntx::kPage > UINT32_MAX) throw TableError(file_.name(), "the index would pass 4 GB");
        next_ += ntx::kPage;
        out_.append(page);
        if (out_.size() >= kOutput) flush_out();
        return static_cast<uint32_t>(off);
    }

    void flush_out() {
        if (out_.empty()) return;
        file_.write_all(out_.data(), out_.size(), out_start_);
        out_start_ += out_.size();
        out_.clear();
    }

    LockFile& file_;
    Source& source_;
    std::size_t ks_;
    int max_;
    std::size_t item_;
    std::size_t base_;
    std::string blank_;
    std::vector<std::string> pages_;  // the page being filled at each level
    std::vector<uint64_t> capacity_;  // capacity_[h]: items a full tree of height h holds
    uint64_t next_ = ntx::kPage;
    uint64_t out_start_ = ntx::kPage;
    std::string out_;
};

}  // namespace

NtxBuilder::NtxBuilder(NtxInfo info, std::size_t memory_budget)
    : info_(std::move(info)), budget_(std::max<std::size_t>(memory_budget, 1u << 16)), item_bytes_(std::size_t(info_.key_size) + 4) {
    if (info_.key_size < 1 || info_.key_size > 256)
        throw TableError("", "key size " + std::to_string(info_.key_size) + " is out of range (1..256)");
    if (info_.key_text.empty() || info_.key_text.size() >= ntx::kExprSize)
        throw TableError("", "key expression must have 1 to 255 characters");
}

NtxBuilder::~NtxBuilder() = default;

void NtxBuilder::expect(uint64_t items) {
    const std::size_t cap = item_room();
    reserve(std::size_t(std::min<uint64_t>(items * item_bytes_, cap)));
}

// Not filled in advance: every byte is written before it is read. A large buffer asks for huge
// pages: first touches of thousands of small pages cost more than the keys.
NtxBuilder::Buffer NtxBuilder::allocate(std::size_t& bytes) {
    constexpr std::size_t kHuge = 2u << 20;
    if (bytes >= 2 * kHuge) bytes = (bytes + kHuge - 1) / kHuge * kHuge;
    Buffer b(static_cast<char*>(bytes >= 2 * kHuge ? std::aligned_alloc(kHuge, bytes) : std::malloc(std::max<std::size_t>(bytes, 1))));
    if (!b) throw std::bad_alloc();
    if (bytes >= 2 * kHuge) ::madvise(b.get(), bytes, MADV_HUGEPAGE);
    return b;
}

void NtxBuilder::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    Buffer grown = allocate(bytes);
    if (used_ > 0) std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = bytes;
    peak_memory_ = std::max(peak_memory_, capacity_);
}

// Items take half the budget; the sort's spare buffer may take the other half.
std::size_t NtxBuilder::item_room() const { return std::max(budget_ / 2 / item_bytes_, std::size_t(1)) * item_bytes_; }

char* NtxBuilder::slot(uint32_t recno) {
    if (used_ + item_bytes_ > capacity_) {
        if (used_ + item_bytes_ > item_room() || added_ - spilled_ >= UINT32_MAX) spill();
        if (used_ + item_bytes_ > capacity_) {
            const std::size_t cap = item_room();
            reserve(std::max(std::min(std::max(capacity_ * 2, std::size_t(1) << 16), cap), used_ + item_bytes_));
        }
    }
    char* at = buffer_.get() + used_;
    used_ += item_bytes_;
    ++added_;
    put_be32(at + info_.key_size, recno);
    return at;
}

void NtxBuilder::sort() {
    // The spare buffer is part of the budget: items take at most half of it (see slot()).
    if (used_ > kInCache && spare_size_ < used_) {
        spare_size_ = used_;
        spare_ = allocate(spare_size_);
        peak_memory_ = std::max(peak_memory_, capacity_ + spare_size_);
    }
    if (two_threads_ && used_ > 4 * kInCache)
        radix_sort_two(buffer_.get(), used_ / item_bytes_, item_bytes_, spare_.get());
    else
        radix_sort(buffer_.get(), used_ / item_bytes_, item_bytes_, 0, used_ > kInCache ? spare_.get() : nullptr);
}

void NtxBuilder::lend_room(NtxBuilder& to) {
    if (spare_size_ <= to.spare_size_) return;
    to.spare_ = std::move(spare_);
    to.spare_size_ = std::exchange(spare_size_, 0);
}

void NtxBuilder::add(std::string_view key, uint32_t recno) {
    const std::size_t ks = std::size_t(info_.key_size);
    char* at = slot(recno);
    const std::size_t n = std::min(ks, key.size());
    std::memcpy(at, key.data(), n);
    std::memset(at + n, ' ', ks - n);
}

void NtxBuilder::spill() {
    if (used_ == 0) return;
    sort();
    auto run = std::make_unique<Run>();
    if (std::fwrite(buffer_.get(), 1, used_, run->file) != used_ || std::fflush(run->file) != 0)
        throw IoError("", "cannot write a temporary file for sorting keys", errno);
    run->items = used_ / item_bytes_;
    spilled_ += run->items;
    runs_.push_back(std::move(run));
    used_ = 0;
}

void NtxBuilder::write(LockFile& file, uint64_t counter) {
    const std::size_t ks = std::size_t(info_.key_size);
    uint64_t count = added_;
    std::unique_ptr<Source> base;
    std::unique_ptr<Source> unique;
    std::unique_ptr<Run> deduplicated;
    Source* source = nullptr;
    if (runs_.empty()) {
        std::size_t n = used_ / item_bytes_;
        sort();
        if (info_.unique && n > 1) {
            // Keep the first record of each key, in place.
            std::size_t kept = 1;
            for (std::size_t i = 1; i < n; ++i) {
                const char* item = buffer_.get() + i * item_bytes_;
                if (std::memcmp(item, buffer_.get() + (kept - 1) * item_bytes_, ks) == 0) continue;
                if (kept != i) std::memcpy(buffer_.get() + kept * item_bytes_, item, item_bytes_);
                ++kept;
            }
            n = kept;
        }
        count = n;
        base = std::make_unique<MemorySource>(buffer_.get(), n, item_bytes_);
        source = base.get();
    } else {
        spill();
        std::vector<std::unique_ptr<RunReader>> readers;
        // Each run reads through an equal share of the budget (at least 64 KB).
        const std::size_t share = std::max<std::size_t>(budget_ / runs_.size(), 1u << 16);
        for (auto& r : runs_) readers.push_back(std::make_unique<RunReader>(r->file, item_bytes_, share));
        peak_memory_ = std::max(peak_memory_, share * runs_.size());
        base = std::make_unique<MergeSource>(std::move(readers), item_bytes_);
        source = base.get();
        if (info_.unique) {
            // The tree writer needs the count first: drop repeated keys into one more run.
            UniqueSource u(*base, ks);
            deduplicated = std::make_unique<Run>();
            count = 0;
            while (const char* p = u.next()) {
                if (std::fwrite(p, 1, item_bytes_, deduplicated->file) != item_bytes_)
                    throw IoError("", "cannot write a temporary file for sorting keys", errno);
                ++count;
            }
            if (std::fflush(deduplicated->file) != 0) throw IoError("", "cannot write a temporary file for sorting keys", errno);
            std::vector<std::unique_ptr<RunReader>> one;
            one.push_back(std::make_unique<RunReader>(deduplicated->file, item_bytes_, 1u << 20));
            unique = std::make_unique<MergeSource>(std::move(one), item_bytes_);
            source = unique.get();
        }
    }

    ntx::Header h;
    h.info = info_;
    h.max_items = ntx::max_items_for(info_.key_size);
    h.half_page = h.max_items / 2;
    h.counter = counter;
    h.version = 1;

    file.truncate(0);
    TreeWriter writer(file, *source, info_.key_size, h.max_items);
    h.root = writer.write_tree(count);
    char page[ntx::kPage];
    ntx::encode_header(h, page);
    file.write_all(page, ntx::kPage, 0);

    // The larger of the two buffers stays, for the next build's sort to use (see take_room()).
    if (capacity_ > spare_size_) {
        spare_ = std::move(buffer_);
        spare_size_ = capacity_;
    }
    buffer_.reset();
    capacity_ = used_ = 0;
    runs_.clear();
    added_ = spilled_ = 0;
}

}  // namespace platform::table
