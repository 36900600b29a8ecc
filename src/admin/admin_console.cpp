#include "admin/admin_console.h"

#include <algorithm>

#include "platform/console/headless.h"
#include "ui/console.h"

namespace sklad {

namespace pc = platform::console;

void AdminClock::sleep(pc::Millis d) {
    const pc::Millis step = std::min(d, pc::Millis{10});
    real_.sleep(step);
    skipped_ += d - step;
}

AdminConsole::AdminConsole()
    : console_(std::make_unique<pc::Console>(std::make_unique<pc::HeadlessBackend>(), std::make_unique<AdminClock>())) {
    install_console(console_.get());
}

AdminConsole::~AdminConsole() { install_console(nullptr); }

}  // namespace sklad
