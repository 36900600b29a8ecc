#pragma once
// The operator's view of the firm's KSeF queue: each invoice with its state (waiting with the last
// failure and the next try, sent with its KSeF number, rejected with the ministry's reason),
// Enter for the whole text of an entry, F5 to send what waits now.

#include <string>
#include <vector>

#include "exchange/ksef_queue.h"

namespace sklad::exchange {

// The rows of the list, 76 columns each, newest last.
std::vector<std::string> queue_rows(const std::vector<QueueEntry>& entries);

// The screen (the routine the reports' document summaries call by this name).
void KSEF_csv();

}  // namespace sklad::exchange
