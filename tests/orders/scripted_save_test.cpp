// The scripted effects' records in a saved game: every word of a scripted effect
// caught in the middle of its work comes back, and it goes on alike; and
// they run alike on the machine of every player.
#include "scripted_fixture.h"
#include "ai/ailists.h"

#include "session/players.h"
#include "session/savefile.h"
#include "game/savesections.h"
#include "platform/random.h"
#include "support/simhash.h"

#include <cstring>
#include <vector>

namespace {

struct ScriptedEffectSaveTest : ScriptedEffectTest {
    static std::vector<GlobalEffectType> Records()
    {
        std::vector<GlobalEffectType> records;
        for (GlobalEffectType* effect = globalEffectList->next; effect != globalEffectList; effect = effect->next)
            records.push_back(*effect);
        return records;
    }
    static int SaveAndLoad()
    {
        SaveWriterType file;
        Save_SpecialEvents(&file);
        DeleteAllGlobalEffects();
        SaveReaderType reader = SaveReaderOf(file.bytes.data(), (u32)file.bytes.size());
        SaveSectionType section;
        return ReadSaveSection(&reader, &section) && Load_SpecialEvents(&section.body, section.version);
    }
};

TEST_F(ScriptedEffectSaveTest, ScriptedEffectsMidWayComeBackWordForWord)
{
    Add(0x100, 106, 0, 50000, 50000);
    Add(0x101, 117, 0, 60000, 50000);
    Add(0x102, 117, 0, 62000, 50000);
    Named(0x103, 25, "Hostage12", 70000, 70000)->flags |= UNIT_HIDDEN; // appears 165 frames on
    for (i32 kind : {11, 12, 14, 15, 27})
        ASSERT_NE(AddGlobalEffect(kind), nullptr) << kind;
    AddGlobalEffect(13, 0x100);
    AddGlobalEffect(16, 0x101, 0x102);
    Frames(130);
    std::vector<GlobalEffectType> before = Records();
    ASSERT_EQ(before.size(), 7u);
    ASSERT_EQ(SaveAndLoad(), 1);
    std::vector<GlobalEffectType> after = Records();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(after[i].kind, before[i].kind) << i;
        EXPECT_EQ(std::memcmp(after[i].data, before[i].data, sizeof(before[i].data)), 0) << before[i].kind;
    }
    Frames(1);
    EXPECT_EQ(LiveOfType(97).size(), 2u) << "the runs go on from the loaded record";
}

// The scripted effects and a human player's reinforcements started afresh on the
// machine of the local player given: the hash after every frame.
static std::vector<u64> RunOnMachineOf(u8 local)
{
    localPlayer = local;
    DeleteAllGlobalEffects();
    FreeUnitList();
    EXPECT_EQ(InitUnitList(), 1);
    FreeAILists();
    EXPECT_EQ(InitAILists(), 1);
    FreeAnimFX();
    EXPECT_EQ(InitAnimFX(), 1);
    ResetGameRandom();
    SetUnitGuidCounter(FIRST_UNIT_GUID);
    ClearMissionFlagsAndTimers();
    gframecount = 100;
    lastTransportFrame = 0; // as a map's load leaves it
    ScriptedEffectTest::Add(0x100, 106, 0, 50000, 50000);
    for (i32 kind : {11, 12, 14, 27})
        AddGlobalEffect(kind);
    AddGlobalEffect(13, 0x100);
    AddGlobalEffect(8, 1, 2, 2, 30000, 30000); // a human player's reinforcements
    std::vector<u64> hashes;
    for (i32 frame = 0; frame < 400; frame++) {
        if (frame == 20)
            SetUnitParamByte(FindUnitByGuid(0x100), 0, 1, 2); // the silo stands open
        ScriptedEffectTest::Frames(1);
        hashes.push_back(HashSimulation());
    }
    return hashes;
}

TEST_F(ScriptedEffectSaveTest, TheScriptedEffectsRunAlikeOnEveryPlayersMachine)
{
    std::vector<u64> first = RunOnMachineOf(1), second = RunOnMachineOf(2);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.front(), first.back()) << "the scripted effects moved the simulation";
    FreeAnimFX();
}

} // namespace
