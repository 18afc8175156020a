// The mission section within whole maps: a damaged one fails the map, and
// the voice-mail event plays from the map's voice-mail library.
#include "world/map_fixture.h"

#include "mkdata/soundfiles.h"
#include "platform/vbk/vbksound.h"
#include "world/events.h"
#include "world/mission.h"

namespace {

// Only the mission section's body is replaced, so a load that fails with this map fails on its
// mission.
std::vector<u8> MapWithMission(const std::vector<u8>& mission)
{
    std::vector<KrmSectionType> sections = MapTest::PlainSections(32, 32);
    for (KrmSectionType& section : sections)
        if (section.id == KRM_MISSION)
            section.body = mission;
    return MakeKrm("Mission", 32, 32, TERRAIN_LOWLANDS, sections);
}

TEST_F(MapTest, AMissionSectionWithAHostileTreeFailsTheMap)
{
    // Each tree breaks one limit and keeps the other: 300 nested NOT nodes exceed the depth of 256
    // but not the 4096 nodes, while a full tree of 13 levels has 2^13 - 1 = 8191 nodes yet is
    // shallow.
    KrmMissionPlayerType deep = {}, wide = {};
    deep.fail = KrmNotChain(300);
    wide.primary = KrmFullTree(13);
    // The event's tree of 444 bytes ends after 400 of them.
    std::vector<u8> cut = KrmMission({KrmMissionPlayerType{}}, {{KrmFullTree(4), 0, {}}});
    // An event stores 280 bytes after its tree, so dropping 324 takes those and 44 of the tree.
    // The 400 left exceed the 304 of an event with a single leaf, so the load passes the check
    // that the events fit and fails inside the tree.
    cut.resize(cut.size() - 324);
    const struct {
        const char* what;
        std::vector<u8> mission;
        const char* line;
    } cases[] = {
        {"too deep", KrmMission({deep}), "LoadCondition: A condition tree is deeper than 256 nodes\n"},
        {"too many nodes", KrmMission({wide}), "LoadCondition: A condition tree has more than 4096 nodes\n"},
        {"an event cut short", cut, "LoadCondition: The data ends inside a condition tree\n"},
    };
    for (const auto& c : cases) {
        WriteMap("maps/test/hostile.krm", MapWithMission(c.mission));
        EXPECT_EQ(LoadKRM("test\\hostile.krm"), 0) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what;
        EXPECT_TRUE(Logged("LoadKRM: Could not read section 7\n")) << c.what;
        FreeLevel(&level);
        StartLevel();
    }
}

struct VoiceMailEventTest : MapTest {
    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_EQ(vbkInitSound(nullptr), 1);
    }
    void TearDown() override
    {
        // The level goes first, while the sound system its messages play through is still up. The
        // language name is global and would otherwise carry over into later tests.
        FreeLevel(&level);
        vbkShutdownSound();
        languageName[0] = 0;
        MapTest::TearDown();
    }
};

TEST_F(VoiceMailEventTest, EachMessageTakesTheFirstFreeSlotUntilAllEightPlay)
{
    WriteMap("maps/test/voices.krm", MakeKrm("Voices", 32, 32, TERRAIN_LOWLANDS, PlainSections(32, 32)));
    HostWaveFormatType format = PcmFormat(22050, 1, 8);
    // Four seconds of silence (0x80 is the midpoint of unsigned 8-bit samples) keep the first
    // message playing while the loop fills the other slots. File names count messages from 1 and
    // the event from 0, so eventPlayMsg(1) plays number 02.
    std::vector<u8> library = BuildSfxLibrary({{"Vm_h01_02.wav", format, std::vector<u8>(22050 * 4, 0x80), 0}});
    ASSERT_EQ(WriteDemoFile(root.path, "data/english/voices.sfx", library.data(), library.size()), 1);
    ASSERT_EQ(WriteDemoFile(root.path, "cache/.keep", "", 0), 1);
    // The load looks for the library in the folder of this language, so the name must be set
    // before LoadKRM.
    CopyString(languageName, "english", sizeof(languageName));
    ASSERT_EQ(LoadKRM("test\\voices.krm"), 1) << debugger.Joined();
    ASSERT_NE(level.voiceMailSamples, nullptr);
    for (int slot = 0; slot < VOICE_MAIL_SLOTS; slot++) {
        eventPlayMsg(1);
        EXPECT_TRUE(Logged("eventPlayMsg: Playing voice-mail in slot #" + std::to_string(slot) + "...\n")) << slot;
        EXPECT_TRUE(IsStreamingSamplePlaying(&level.voiceMail[slot])) << slot;
    }
    EXPECT_TRUE(Logged("##EVENT: eventPlayMsg(1) 'Vm_h01_02.wav'\n"));
    eventPlayMsg(1);
    EXPECT_TRUE(Logged("** eventPlayMsg: Could not find a free slot for voicemail!\n"));
    // This leaves slot 3 as the one free slot, so its line is counted twice: once from the loop
    // and once from the next call.
    StopStreamingSample(&level.voiceMail[3]);
    eventPlayMsg(1);
    EXPECT_EQ(CountLogged("eventPlayMsg: Playing voice-mail in slot #3...\n"), 2);
}

// A message that has played to its end still holds its file and event:
// the next message in its slot, and the end of the level, let them go.
TEST_F(VoiceMailEventTest, AMessagePlayedToItsEndLeavesNothingBehind)
{
    HostSoundSetManualMix(1);
    WriteMap("maps/test/voices.krm", MakeKrm("Voices", 32, 32, TERRAIN_LOWLANDS, PlainSections(32, 32)));
    HostWaveFormatType format = PcmFormat(44100, 1, 8);
    std::vector<u8> library = BuildSfxLibrary({{"Vm_h01_02.wav", format, std::vector<u8>(1000, 0x80), 0}});
    ASSERT_EQ(WriteDemoFile(root.path, "data/english/voices.sfx", library.data(), library.size()), 1);
    ASSERT_EQ(WriteDemoFile(root.path, "cache/.keep", "", 0), 1);
    CopyString(languageName, "english", sizeof(languageName));
    ASSERT_EQ(LoadKRM("test\\voices.krm"), 1) << debugger.Joined();
    StreamingSampleType& slot = level.voiceMail[0];
    for (int message = 0; message < 2; message++) {
        eventPlayMsg(1);
        ASSERT_TRUE(IsStreamingSamplePlaying(&slot)) << message;
        std::vector<i16> mixed(2 * 44100);
        // The 1000 samples last about 23 ms, so the first mixed second already runs past them and
        // the poll can release the buffer. The limit of ten rounds ends the loop if that does not
        // happen.
        for (int second = 0; second < 10 && slot.buffer; second++) {
            HostSoundMix(mixed.data(), 44100);
            PollStreamingSample(&slot, 0);
        }
        EXPECT_EQ(slot.buffer, nullptr) << message;
    }
    EXPECT_EQ(CountLogged("eventPlayMsg: Playing voice-mail in slot #0...\n"), 2);
}

} // namespace
