// Every test starts on the same machine: the host's stand-in switches that
// a test turns are put back to their start when it ends, so that a test
// program also passes when all its cases run in one process.
#include "host/clock.h"
#include "host/device3d.h"
#include "host/dialogs.h"
#include "host/display.h"
#include "host/files.h"
#include "host/sound.h"

#include <gtest/gtest.h>

namespace {

struct MachineReset : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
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
    }
};

const bool registered = (::testing::UnitTest::GetInstance()->listeners().Append(new MachineReset), true);

} // namespace
