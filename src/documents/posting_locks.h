#pragma once
// Every lock a posting needs, taken before its first write in one order that every copy keeps:
// kind records (by code), headers of stored documents (by kind and number), stock cards (by
// warehouse and index), then the ledger (the fa_N table and the contractor). Either all are held
// or none: a busy one gives back what was taken and says what stood in the way.
//
// While they are held nothing may call plain REC_LOCK/RLOCK on slow, dowod or as: a lock that
// does not keep the others would drop them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/posting_plan.h"

namespace sklad {

class LedgerLocks;

struct LockWants {
    std::vector<std::string> kinds;
    std::vector<std::pair<std::string, std::string>> headers;  // rd, nrd
    std::vector<std::pair<std::string, std::string>> cards;    // mag, indeks
    std::optional<std::pair<std::string, std::string>> contractor;  // kto, odb
};
// What a plan touches, for finishing it (the counter's kind, the cards, the contractor).
LockWants wants_of(const Plan& plan);

class PostingLocks {
  public:
    // `quiet`: what was busy goes to busy() only (recovery at start-up does not stop on it).
    explicit PostingLocks(const LockWants& wants, bool quiet = false);
    ~PostingLocks();
    PostingLocks(const PostingLocks&) = delete;
    PostingLocks& operator=(const PostingLocks&) = delete;

    bool ok() const { return busy_.empty(); }
    const std::string& busy() const { return busy_; }
    LedgerLocks* ledger() { return ledger_.get(); }
    // Gives back every lock now (writing the contractor first).
    void release();

  private:
    std::string busy_;
    std::unique_ptr<LedgerLocks> ledger_;
    bool held_ = false;
};

}  // namespace sklad
