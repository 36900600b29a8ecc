#pragma once
// A headless console installed as the application's console for the length of a test.

#include "platform/console/console_fixture.h"
#include "ui/console.h"

namespace sklad::testing {

class AppScreen : public platform::console::testing::HeadlessConsole {
  public:
    AppScreen() { install_console(&console()); }
    ~AppScreen() { install_console(nullptr); }
};

class AppScreenTest : public ::testing::Test {
  protected:
    AppScreen hc;
};

}  // namespace sklad::testing
