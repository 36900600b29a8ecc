#pragma once
// The console of the administrator's command: no terminal, no keys (a routine that would wait for
// the operator throws instead of hanging), the real date and time, and waits cut short, so that a
// message the program shows for seconds costs nothing while lock retries still spread out.

#include <memory>

#include "platform/console/clock.h"
#include "platform/console/console.h"

namespace sklad {

// Installed as the application's console while it lives.
class AdminConsole {
  public:
    AdminConsole();
    ~AdminConsole();
    AdminConsole(const AdminConsole&) = delete;
    AdminConsole& operator=(const AdminConsole&) = delete;

  private:
    std::unique_ptr<platform::console::Console> console_;
};

}  // namespace sklad
