/*
 * Builds a console on a headless backend and a short-wait clock given ten milliseconds, installs
 * it for the object's lifetime and uninstalls it on destruction.
 */
#include "admin/admin_console.h"

#include "platform/console/headless.h"
#include "ui/console.h"

namespace sklad {

namespace pc = platform::console;

AdminConsole::AdminConsole()
    : console_(std::make_unique<pc::Console>(std::make_unique<pc::HeadlessBackend>(), std::make_unique<pc::ShortWaitClock>(pc::Millis{10}))) {
    install_console(console_.get());
}

AdminConsole::~AdminConsole() { install_console(nullptr); }

}  // namespace sklad
