#pragma once
// One program on a simulated 1024 x 768 desktop, with a test host answering
// its windows.
#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "forms/QtHost.h"
#include "tests/support/TestHost.h"
#include "platform/sim/SimDesktop.h"

class FormsTest : public ::testing::Test {
 protected:
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  forms::TestHost host;
  forms::Context context{program, host};
};
