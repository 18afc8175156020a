// Every test starts on the same machine and program: the host's stand-in
// switches that a test turns, the mode handlers and start-up steps it
// replaces, and the AI rules its levels read, are put back when it ends, so
// that a test program also passes when all its cases run in one process.
#include "ai/airules.h"
#include "game/modeloop.h"
#include "game/startup.h"
#include "host/clock.h"
#include "host/device3d.h"
#include "host/dialogs.h"
#include "host/display.h"
#include "host/files.h"
#include "host/sound.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>

namespace {

struct FreshStart : ::testing::EmptyTestEventListener {
    GameModeHandlerType handlers[GAMEMODE_COUNT];
    SetupStepType steps[SETUP_STEP_COUNT];
    void OnTestStart(const ::testing::TestInfo&) override
    {
        std::copy(std::begin(gameModeHandlers), std::end(gameModeHandlers), handlers);
        std::copy(std::begin(setupSteps), std::end(setupSteps), steps);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::copy(std::begin(handlers), std::end(handlers), gameModeHandlers);
        std::copy(std::begin(steps), std::end(steps), setupSteps);
        HostSetManualClock(0);
        HostSoundSetManualMix(0);
        HostWaveOutSetVolume(0, 0xFFFFFFFF);
        HostSetPixelFormat555(0);
        HostSetSurfacePitchPadding(0);
        HostSetDevice3DAvailable(1);
        HostSetDialogResponder(nullptr);
        HostSetDisplayDrivers(nullptr, 0);
        HostSetDisplayModes(nullptr, 0);
        HostSetMountTable(nullptr);
        aiRules = AIRulesType{};
        std::fill(std::begin(orderScore), std::end(orderScore), 0);
    }
};

const bool registered = (::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart), true);

} // namespace
