#pragma once
// The simulated KSeF API 2.0: the endpoints the program uses, with the ministry's checks (token,
// encryption, hashes, FA(3) schema), KSeF numbers, UPO receipts, duplicates, and failure modes
// set through POST /sim/mode: {"fail503": n, "delay_ms": ms, "delay_count": n, "reject": code,
// "processing_polls": n, "hold": true}. GET /sim/received counts the invoices that arrived, by invoice number.

#include <memory>
#include <string>

#include "tools/ksef_sim/server.h"

namespace ksef_sim {

class Api {
  public:
    Api(std::string nip, std::string token);
    ~Api();
    Response handle(const Request& req);

  private:
    struct State;
    std::unique_ptr<State> st_;
};

}  // namespace ksef_sim
