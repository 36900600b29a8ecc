#pragma once
// Stored sales invoices into the firm's KSeF queue, and the queue's results back into the books.
//
// A document of a kind marked for KSeF (KSEF_TN "T" in `slow`), stored while the administrator's
// switch J_KSEF is "T", gets KSEF_TN "T" on its header: the durable mark "to report". Posting then
// calls queue_posted_invoice (registered by the shell as the posted listener): the FA(3) is written
// once and queued, keyed by period, kind and number, so the same document is never queued twice.
// A copy that stopped between saving and queueing is caught up at the next start. The sending
// pass runs right after queueing, with short time-outs: a pass finds the queue waiting on its
// back-off at once, so a KSeF that is down costs the operator one short wait, not one per invoice.

#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/ksef_queue.h"

namespace sklad::exchange {

// The firm's queue: the folder "KSEF" of the working folder.
std::filesystem::path ksef_queue_folder();
// What the queue knows a stored document by: "24\01|FV |      12".
std::string document_key(std::string_view hh, std::string_view rd, std::string_view nrd);
// Where a document's UPO receipt is kept: "<period>\KSEF\FV-12.upo.xml" (kind trimmed, number
// trimmed, anything but letters and digits as "_").
std::filesystem::path upo_file(std::string_view hh, std::string_view rd, std::string_view nrd);

// Whether documents of kind `rd` go to KSeF now (J_KSEF "T" and the kind's KSEF_TN "T").
bool ksef_reported_kind(std::string_view rd);

// Marks the stored document `rd` + `nrd` of the open period and queues its FA(3). A document
// queued before (saved again after a correction) has its XML replaced while it has not left;
// once in KSeF it stays as it was (Frozen). A document that cannot be written as FA(3) is named in
// bledy.txt and keeps its mark, for the catch-up once it is mended (Failed).
enum class Queued { Added, Replaced, Unchanged, Frozen, Failed };
Queued queue_invoice(std::string_view rd, std::string_view nrd);

// The posted listener: queue_invoice for a reported kind, then a sending pass and the write-back.
void queue_posted_invoice(std::string_view rd, std::string_view nrd);

// At start-up: every header of the open period marked KSEF_TN "T" without its KSeF number and
// not queued is queued. Returns how many were added.
int ksef_catch_up();

// Whether this computer can send for the firm (its settings hold a token for the firm's NIP).
bool ksef_configured();

// At start-up, after the tables are open and any posting a stopped copy left is finished: the
// catch-up, then a quick sending pass for what waits from before. Shows nothing.
void ksef_at_start();

// One sending pass with this computer's settings (nothing when it has no token for the firm),
// followed by store_ksef_numbers. `quick`: short time-outs, for a pass the operator waits for
// (posting); `at_once`: the operator asked, the back-off is not waited for.
QueuePass ksef_send_pass(bool quick = true, bool at_once = false);

// For every sent entry not yet filed: the KSeF number into its header's KSEF (under the record's
// lock, read afresh; in the period the document was stored in, which may be closed by now) and
// the UPO receipt beside the document. Runs under the sender's lock; returns how many were filed.
int store_ksef_numbers(KsefQueue& queue);

}  // namespace sklad::exchange
