// A scratch data root with the pool, the debug log and manual mixing, for
// the sound tests.
#pragma once

#include "session/globals.h"
#include "host/files.h"
#include "host/sound.h"
#include "mkdata/soundfiles.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

struct SoundRoot : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        UseLoggedRoot(root);
        CopyString(languageName, "English", sizeof(languageName));
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        HostSoundSetManualMix(1);
    }
    void TearDown() override
    {
        ShutdownMem();
        ShutdownDebug();
    }
    void WriteFile(const std::string& relative, const std::vector<u8>& bytes) const
    {
        root.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void WriteLibrary(const std::string& relative, const std::vector<SfxSampleType>& samples) const
    {
        WriteFile(relative, BuildSfxLibrary(samples));
    }
    bool Logged(const std::string& text) const { return capture.Joined().find(text) != std::string::npos; }
    std::vector<i16> Mix(u32 frames) const
    {
        std::vector<i16> out(frames * 2);
        HostSoundMix(out.data(), frames);
        return out;
    }
};

// A sample of that many bytes, 8-bit mono; byte i holds i % 251 + 1, so
// that a wrong offset shows.
inline SfxSampleType RampSample(const char* name, u32 bytes, u32 rate = 44100)
{
    std::vector<u8> data(bytes);
    for (u32 i = 0; i < bytes; i++)
        data[i] = (u8)(i % 251 + 1);
    return {name, PcmFormat(rate, 1, 8), data, 0};
}
