#pragma once
// The firm's queue of invoices for KSeF, as files in a folder of the data folder, so that it
// survives restarts and is shared by every copy of the program:
//   NNNNNN.xml       the FA(3) document, written once
//   NNNNNN.state     its state (key=value lines), replaced whole by a rename
//   NNNNNN.upo.xml   the UPO receipt, once sent
//   queue.lck        byte 0: held by the one copy that sends; byte 1: held while an entry is added
// An entry is there once its .state file is. Sending goes in the order of adding; a failure that
// may pass (no connection, 503, a time-out) leaves the entry waiting with a back-off and stops the
// pass, so that no later invoice overtakes it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/ksef_client.h"
#include "platform/file/lockfile.h"

namespace sklad::exchange {

enum class QueueState { Waiting, Sent, Rejected };

struct QueueEntry {
    std::string id;        // "000001"
    std::string document;  // what the program calls the document ("FV 12/02/2026")
    std::string key;       // the stored document it came from (period, kind, number); may be empty
    QueueState state = QueueState::Waiting;
    int attempts = 0;
    long long next_try = 0;  // seconds since 1970; 0: at once
    std::string error;       // the last failure, or the ministry's reason for a refusal (UTF-8)
    std::string ksef_number;
    std::string session_reference, invoice_reference;  // of the last sending, for a copy that resumes
    bool filed = false;  // sent, and its number and receipt are with the document
};

struct QueuePass {
    bool busy = false;  // another copy is sending
    int sent = 0, rejected = 0, deferred = 0;
};

class KsefQueue {
  public:
    explicit KsefQueue(std::filesystem::path folder);

    // Adds the document; returns its id. Crash-safe: a half-written entry is never seen. With a
    // `key`, a document already queued under it is not added again (its id is returned): the
    // check and the adding are one step under the adding lock, whatever copies do the same.
    std::string add(const std::string& document, const std::string& xml, const std::string& key = "");
    std::optional<QueueEntry> find_key(const std::string& key) const;
    // Runs `work` holding the sender's lock; false (and nothing run) when another copy sends.
    bool as_sender(const std::function<void()>& work);
    // A document changed before it left: its new XML replaces the queued one when the entry was
    // never handed to KSeF (waiting without a sending) or was rejected (it waits again). False when
    // it is in KSeF or on its way: then only a correcting invoice can change it. Waits for a pass
    // another copy is running.
    bool replace_unsent(const std::string& id, const std::string& xml);
    // Under the sender's lock: notes that the entry's number and receipt are with its document.
    void mark_filed(const std::string& id);
    std::vector<QueueEntry> list() const;
    std::optional<QueueEntry> find(const std::string& id) const;
    std::string xml(const std::string& id) const;
    std::filesystem::path upo_path(const std::string& id) const { return folder_ / (id + ".upo.xml"); }

    // One sending pass over the entries due at `now` (seconds since 1970). Returns at once, busy,
    // when another copy holds the sender's lock. `at_once`: the operator asked, the back-off waits not.
    QueuePass send_due(const KsefSettings& settings, long long now, bool at_once = false);

    // Seconds to wait after the n-th failed attempt: one minute, doubling, at most an hour.
    static long long backoff(int attempts);

  private:
    void save(const QueueEntry& e) const;
    std::filesystem::path folder_;
};

const char* queue_state_name(QueueState s);  // "waiting", "sent", "rejected"

}  // namespace sklad::exchange
