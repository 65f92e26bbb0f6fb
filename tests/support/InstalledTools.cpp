#include <gtest/gtest.h>

#include "app/AppTools.h"

namespace {

// The test programs that build screens register the tools as the application does at start.
class InstalledToolsEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { AppTools::install(); }
};

[[maybe_unused]] const auto *const installedToolsEnvironment
    = ::testing::AddGlobalTestEnvironment(new InstalledToolsEnvironment);

} // namespace
