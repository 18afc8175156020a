/*
 * Tests the loading of a saved game by building one, turning it into slot file bytes, often
 * changing some of them, loading the result and checking the globals. The changes rely on the
 * file's layout: after a description come sections, each with a 12-byte header of id, version and
 * body length in little-endian 32-bit words. FindSection gives the offset of a body, so the
 * version lies 8 bytes and the length 4 bytes before it. Offsets within the bodies are written out
 * as numbers and must follow a change of the save format.
 */
#include "savegame_fixture.h"

#include "game/dispatch.h"
#include "game/handover.h"
#include "host/clock.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "render/qmt3d.h"
#include "world/boundfile.h"
#include "world/boundquery.h"
#include "world/buildbound.h"

#include <functional>

namespace {

using LoadGameTest = SaveGameTest;

// The offset of the body of the unit section of the n-th unit.
size_t UnitBody(const std::vector<u8>& image, int n)
{
    // The body opens with 8 bytes, the unit count first, and then holds one nested section per
    // unit, whose header ends with the length to step over. n counts from 0 and must be below the
    // unit count.
    size_t at = FindSection(image, 3) + 8;
    for (int i = 0; i < n; i++)
        at += 12 + Little32(&image[at + 8]);
    return at + 12;
}

// The boundary file of a bridge letter beside the level's map: the whole
// map open for every class.
void WriteLetterFile(ScratchFolder& root, char letter)
{
    std::string name = std::string("maps/") + level.mapPath;
    // The extension gives way to the letter and .bnd, and backslashes become slashes: letter B
    // with the map path x\y.map gives maps/x/yB.bnd.
    name = name.substr(0, name.rfind('.')) + letter + ".bnd";
    for (char& c : name)
        c = c == '\\' ? '/' : c;
    std::vector<u8> bytes;
    FormatBoundaryFile({level.boundaries, nullptr, level.width, level.height, nullptr}, &bytes);
    root.Write(name, std::string(bytes.begin(), bytes.end()));
}

TEST_F(LoadGameTest, AGameSavedLoadedAndSavedAgainGivesTheSameFile)
{
    BuildGame();
    std::vector<u8> image = Image();
    // Without this file the load would set the letter to 0, and the second image would differ from
    // the first.
    WriteLetterFile(root, 'B');
    WriteSlot(4, image);
    ASSERT_EQ(LoadSlot(4), 1);
    EXPECT_EQ(gframecount, 1234);
    EXPECT_EQ(Image(), image);
    EXPECT_TRUE(Logged("Trying to post-load slot 4...\n"));
    for (const char* label : {"_VIEWPARAMETERS", "_UNITLIST", "_ANIMFXS", "_MISSILES", "_UNITINFO", "_MISC", "_TEAMS",
                              "_GENPOINTS", "_FOGOFWAR", "_EMAILS", "_GROUPS", "_DESTROYEDLIST"})
        EXPECT_TRUE(Logged(std::string("Loading ") + label + "\n")) << label;
    EXPECT_TRUE(Logged("Loaded currentboundaryset as 66\n"));
    EXPECT_EQ(bridgeBoundaryLetter, (u32)'B');
}

TEST_F(LoadGameTest, ABridgeLetterWithoutItsFileKeepsTheLevelsOwnBoundaries)
{
    BuildGame();
    std::vector<u8> image = Image();
    WriteSlot(4, image);
    ASSERT_EQ(LoadSlot(4), 1);
    EXPECT_EQ(bridgeBoundaryLetter, 0u);
    EXPECT_TRUE(Logged("Loaded currentboundaryset as 66\n"));
    EXPECT_TRUE(Logged("**LoadExtendedBoundaryFile: Could not find file 'maps\\" +
                       std::string(level.mapPath).substr(0, std::string(level.mapPath).rfind('.')) + "B.bnd'...\n"));
    // The load goes on without the file but drops the letter, so the next save writes frame 1234
    // followed by 0.
    std::vector<u8> again = Image();
    EXPECT_EQ(SectionBody(again, 8), BytesType().U32(1234).U32(0).bytes);
}

TEST_F(LoadGameTest, BuildingsStandInTheWayAgainAfterALoad)
{
    UnitInfoType savedRow = unitInfo[FACTORY_TYPE];
    QmtObjectType model = {};
    model.minX = model.minY = -500, model.maxX = model.maxY = 500;
    unitInfo[FACTORY_TYPE].object = &model;
    unitInfo[FACTORY_TYPE].category = CATEGORY_BUILDING;
    BuildGame();
    ASSERT_NE(AddBuildingBoundary(FindUnitByGuid(0x101)), nullptr);
    WriteSlot(2, Image());
    ASSERT_EQ(LoadSlot(2), 1);
    UnitType* factory = FindUnitByGuid(0x101);
    ASSERT_NE(factory, nullptr);
    BuildingBoundaryType* boundary = FindBuildingBoundary(factory);
    ASSERT_NE(boundary, nullptr);
    // The building stands at 9000 and the model reaches 500 to each side; the boundary is expected
    // 350 further out, at 8150.
    EXPECT_EQ(boundary->polygon.minX, 9000 - 850);
    EXPECT_EQ(NextBuildingBoundary(boundary), nullptr);
    EXPECT_EQ(IsPointOpen(0, 9000, 9000), 0);
    // The loaded units go first, while their row still points to model, a local. The row is then
    // put back because unitInfo outlives the test.
    DiscardLoadedGame();
    unitInfo[FACTORY_TYPE] = savedRow;
}

TEST_F(LoadGameTest, LoadedUnitsAreRelinkedByTheirGuids)
{
    BuildGame();
    // Cleared so that the host found after the load comes from the file's bytes and not from a
    // link made by BuildGame.
    FindUnitByGuid(0x100)->host = nullptr;
    std::vector<u8> image = Image();
    PutLittle32(image, UnitBody(image, 0) + 308, 0x5555);
    PutLittle32(image, UnitBody(image, 0) + 243, 0x101);
    WriteSlot(0, image);
    ASSERT_EQ(LoadSlot(0), 1);
    UnitType* tank = FindUnitByGuid(0x100);
    EXPECT_EQ(tank->target, FindUnitByGuid(0x102));
    EXPECT_EQ(tank->savedTarget, FindUnitByGuid(0x101));
    EXPECT_EQ(tank->host, FindUnitByGuid(0x101));
    EXPECT_EQ(FindUnitByGuid(tank->attackerGuid), nullptr);
    EXPECT_EQ(tank->blockerFrame, -100);
    EXPECT_EQ(tank->waypoints[2].flags, 1);
    EXPECT_EQ(FindUnitByGuid(0x101)->orderList[TANK_TYPE], 3);
    // The counter is restored along with the units; started afresh, it could hand out a guid that
    // a loaded unit already has.
    EXPECT_EQ(GetUnitGuidCounter(), 0x40000005u);
    MissileType* shell = missileListHead->next;
    EXPECT_EQ(shell->launcher, tank);
    EXPECT_EQ(shell->weaponSystem, &tankGun);
    EXPECT_EQ(shell->next->weaponSystem, globalFXSystems[3]);
    EXPECT_EQ(aiTeamList->next->members->next->unit, FindUnitByGuid(0x102));
    EXPECT_EQ(genPoints[0].team, aiTeamList->next);
}

TEST_F(LoadGameTest, TheLoadRepairsWhatDependsOnTheUnits)
{
    BuildGame();
    // The load corrects both values: 900 hit points come back as 300, and the saved count of 40
    // gives way to a fresh one, 2 for player 1 and 1 for player 2.
    FindUnitByGuid(0x100)->hitPoints = 900;
    players[1].noofunitsiown = 40;
    std::vector<u8> image = Image();
    // Past the 4-byte missile count, offset 42 of the first missile holds its launcher's guid. No
    // unit has 0x4444, so the missile stays in the list with a null launcher.
    PutLittle32(image, FindSection(image, 6) + 4 + 42, 0x4444);
    WriteSlot(1, image);
    ASSERT_EQ(LoadSlot(1), 1);
    EXPECT_EQ(FindUnitByGuid(0x100)->hitPoints, 300);
    EXPECT_EQ(players[1].noofunitsiown, 2);
    EXPECT_EQ(players[2].noofunitsiown, 1);
    EXPECT_EQ(missileListHead->next->launcher, nullptr);
    EXPECT_EQ(missileCount, 2);
}

TEST_F(LoadGameTest, TeamMembersAndTeamsThatNoLongerExistAreDropped)
{
    BuildGame();
    std::vector<u8> image = Image();
    mapTeamCount = 1; // the map's own record, which the saved teams replace
    long teams = FindSection(image, 14);
    // A member guid without a unit. The member is dropped but its team is kept, with a member ring
    // that holds only its head.
    PutLittle32(image, teams + 4 + 44, 0x9999);
    long points = FindSection(image, 15);
    // Makes the first generation point refer to a team that does not exist, which leaves its team
    // null instead of failing the load.
    image[points + 4 + 52 + 320 + 2] = 0x63;
    WriteSlot(5, image);
    ASSERT_EQ(LoadSlot(5), 1);
    AITeamType* team = aiTeamList->next;
    EXPECT_EQ(team->memberCount, 0);
    EXPECT_EQ(team->members->next, team->members);
    EXPECT_EQ(team->hasCondition, 1);
    ASSERT_NE(team->condition, nullptr);
    EXPECT_EQ(team->condition->kind, (u32)CONDITION_NOT);
    EXPECT_EQ(genPoints[0].team, nullptr);
    EXPECT_NE(genPoints[1].condition, nullptr);
    EXPECT_EQ(nextTeamId, 3u);
    EXPECT_EQ(mapTeamCount, 0);
    EXPECT_TRUE(Logged("Genpoint #0 has no activation condition\n"));
    EXPECT_TRUE(Logged("Loaded genpoint #1 activation condition\n"));
}

// A slot file with one section changed: its body replaced or extra ones put
// before the end section.
std::vector<u8> WithSection(std::vector<u8> image, u32 id, u32 version, const std::vector<u8>& body)
{
    // Stepping back over the 12-byte header puts the new section in front of the end section. An
    // id that is already there is added a second time, not replaced.
    long end = FindSection(image, 255) - 12;
    BytesType section;
    section.U32(id).U32(version).U32((u32)body.size());
    section.bytes.insert(section.bytes.end(), body.begin(), body.end());
    image.insert(image.begin() + end, section.bytes.begin(), section.bytes.end());
    return image;
}

TEST_F(LoadGameTest, UnknownSectionsAndLongerBodiesArePassedOver)
{
    BuildGame();
    std::vector<u8> image = Image();
    image = WithSection(image, 24, 1, std::vector<u8>(40, 0xEE));
    image = WithSection(image, 9, 1, std::vector<u8>(8, 0xEE));
    u32 length = 0;
    long view = FindSection(image, 2, &length);
    // Section 2's body gets 17 more bytes at its end. The length word must grow with them, or the
    // next header would be looked for 17 bytes too early.
    image.insert(image.begin() + view + length, 17, 0xAB);
    PutLittle32(image, view - 4, length + 17);
    WriteSlot(2, image);
    ASSERT_EQ(LoadSlot(2), 1);
    EXPECT_EQ(cameraZoom, 250);
    EXPECT_EQ(zoomTarget, 250);
    EXPECT_EQ(unitCount, 3);
    EXPECT_EQ(cameraBookmarkSet[2], 1);
}

TEST_F(LoadGameTest, OlderSectionVersionsLeaveOutWhatTheyDidNotHold)
{
    BuildGame();
    std::vector<u8> image = Image();
    // Only the version word changes; the body keeps its longer form, and the length still leads
    // past what version 1 does not read.
    PutLittle32(image, FindSection(image, 2) - 8, 1);
    PutLittle32(image, FindSection(image, 8) - 8, 1);
    WriteSlot(8, image);
    // Set beforehand so that the 0 checked below shows the load clearing it.
    cameraBookmarkSet[2] = 1;
    ASSERT_EQ(LoadSlot(8), 1);
    EXPECT_EQ(cameraBookmarkSet[2], 0);
    EXPECT_EQ(startFrame, 0);
    EXPECT_EQ(bridgeBoundaryLetter, 0u);
}

TEST_F(LoadGameTest, AUnitOfTheEmptyRowIsPassedOver)
{
    BuildGame();
    std::vector<u8> image = Image();
    // Byte 4 of a unit's body is its type. A unit of this type is skipped and the load succeeds,
    // whereas UTYPE_LANDSCAPE fails it; the tank's link to the skipped unit becomes null.
    image[UnitBody(image, 1) + 4] = UTYPE_NOTHING;
    WriteSlot(3, image);
    ASSERT_EQ(LoadSlot(3), 1);
    EXPECT_EQ(unitCount, 2);
    EXPECT_EQ(FindUnitByGuid(0x101), nullptr);
    EXPECT_EQ(FindUnitByGuid(0x100)->host, nullptr);
}

// Every list a load fills is empty again.
void ExpectNothingLoaded()
{
    EXPECT_EQ(unitCount, 0);
    // A ring is empty when its head links to itself. The head is read without a check, so the unit
    // list must exist when this is called.
    EXPECT_EQ(unitListRoot->next, unitListRoot);
    EXPECT_EQ(missileCount, 0);
    EXPECT_EQ(animFXCount, 0);
    EXPECT_EQ(animFXGeneratorHead->next, animFXGeneratorHead);
    EXPECT_EQ(aiTeamCount, 0);
    EXPECT_EQ(genPointCount, 0);
    EXPECT_EQ(emailCount, 0);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(missionEventRoot, nullptr);
    for (SelectedUnitType* group : unitGroups)
        EXPECT_EQ(group, nullptr);
}

TEST_F(LoadGameTest, ADamagedFileFailsTheLoadAndLeavesNothingOfIt)
{
    BuildGame();
    const std::vector<u8> good = Image();
    const size_t tank = UnitBody(good, 0);
    const long mail = FindSection(good, 20);
    struct Damage {
        const char* name;
        std::function<void(std::vector<u8>&)> apply;
    };
    std::vector<Damage> damages = {
        {"a length past the end", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 3) - 4, 0x7FFFFFFF); }},
        {"no end section", [](std::vector<u8>& f) { f.resize(FindSection(f, 255) - 12); }},
        {"unit type 250", [&](std::vector<u8>& f) { f[tank + 4] = 250; }},
        {"the second empty row", [&](std::vector<u8>& f) { f[tank + 4] = UTYPE_LANDSCAPE; }},
        {"owner 7", [&](std::vector<u8>& f) { f[tank + 5] = 7; }},
        {"a huge route", [&](std::vector<u8>& f) { PutLittle32(f, tank + 332, 0x10000000); }},
        {"a waypoint past the route", [&](std::vector<u8>& f) { PutLittle32(f, tank + 336, 9); }},
        {"an AI stack top of 5", [&](std::vector<u8>& f) { PutLittle32(f, tank + 352 + 36 + 120, 5); }},
        {"an AI state of 12", [&](std::vector<u8>& f) { f[tank + 352 + 36 + 24] = 12; }},
        {"an order-list flag of 2", [&](std::vector<u8>& f) { f[tank + 352 + 36 + 128] = 2; }},
        {"more units than the section holds", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 3), 4); }},
        {"an e-mail text of length 0", [&](std::vector<u8>& f) { PutLittle32(f, mail + 4, 0); }},
        {"an e-mail text past the section", [&](std::vector<u8>& f) { PutLittle32(f, mail + 4, 0x1000); }},
        {"an e-mail text without terminator", [&](std::vector<u8>& f) { f[mail + 4 + 4 + 2] = 'Q'; }},
        {"300 missiles", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 6), 300); }},
        {"a missile of an empty weapon slot", [](std::vector<u8>& f) { f[FindSection(f, 6) + 4 + 51] = 3; }},
        {"effect kind 40", [](std::vector<u8>& f) { f[FindSection(f, 4)] = 40; }},
        {"effect 22", [](std::vector<u8>& f) { f[FindSection(f, 4)] = 22; }},
        {"generator kind 2", [](std::vector<u8>& f) { f[FindSection(f, 5)] = 2; }},
        {"no effect list end", [](std::vector<u8>& f) { f[FindSection(f, 4) + 84] = 5; }},
        {"a condition kind of 7", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 14) + 4 + 49, 7); }},
        {"a team marker of 0", [](std::vector<u8>& f) { f[FindSection(f, 14) + 4] = 0; }},
        {"21 generation point entries", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 15) + 4 + 36, 21); }},
        {"49 global effects", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 17), 49); }},
        {"a global effect of kind 31", [](std::vector<u8>& f) { f[FindSection(f, 17) + 4] = 31; }},
        {"a pair effect of player 7",
         [](std::vector<u8>& f) {
             // The 4 skips the effect count and the 1 the kind byte.
             f[FindSection(f, 17) + 4] = 0;
             PutLittle32(f, FindSection(f, 17) + 4 + 1 + 728, 7); // the last, whole copy of the words
         }},
        {"reinforcements for player 5",
         [](std::vector<u8>& f) {
             f[FindSection(f, 17) + 4] = 8;
             PutLittle32(f, FindSection(f, 17) + 4 + 1 + 728, 5);
         }},
        {"a negative frame", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 8), 0x80000000); }},
        {"short fog grids", [](std::vector<u8>& f) { PutLittle32(f, FindSection(f, 16) - 4, 100); }},
    };
    // Cuts the file inside each section before the end one, halfway through the body and 5 bytes
    // into the header. A section at 1000 with length 100 gives files of 1062 and 1005 bytes, and
    // the walk goes on at 1112. It stops at the last 12 bytes, the end section's header.
    for (long at = SAVE_DESCRIPTION_SIZE; at < (long)good.size() - 12;) {
        u32 length = Little32(&good[at + 8]);
        damages.push_back({"truncated in a section", [=](std::vector<u8>& f) { f.resize(at + 12 + length / 2); }});
        damages.push_back({"truncated in a header", [=](std::vector<u8>& f) { f.resize(at + 5); }});
        at += 12 + length;
    }
    for (const Damage& damage : damages) {
        std::vector<u8> image = good;
        damage.apply(image);
        WriteSlot(9, image);
        // Only the post-load is tested here, so the preload copies are filled straight from the
        // current game instead of by LoadMidGamePosition and CopyMidGameSave. This has to come
        // before StartFreshLevel.
        preloadGameSave = gameSave, std::memcpy(preloadPlayers, players, sizeof(preloadPlayers));
        StartFreshLevel();
        EXPECT_EQ(LoadMidGamePositionPost(9), 0) << damage.name;
        ExpectNothingLoaded();
    }
    EXPECT_TRUE(Logged("LoadMidGamePositionPost: Damaged file '"));
}

TEST_F(LoadGameTest, APostLoadWithoutRoomForTheUnitListFails)
{
    BuildGame();
    WriteSlot(5, Image());
    ASSERT_EQ(LoadMidGamePosition(5, 1), 1);
    CopyMidGameSave();
    StartFreshLevel();
    FreeUnitList();
    std::vector<void*> filler;
    // Each size is taken until it fails, then half of it, from 4096 down to 16, so that gaps too
    // small for one size are filled by the next. The post-load then finds no memory for a new unit
    // list.
    for (u32 step = 4096; step >= 16; step /= 2)
        while (void* block = AllocMem(step, "filler", __FILE__, __LINE__))
            filler.push_back(block);
    EXPECT_EQ(LoadMidGamePositionPost(5), 0);
    EXPECT_TRUE(Logged("LoadMidGamePositionPost: No unit list to load into\n"));
    EXPECT_EQ(unitListRoot, nullptr);
    for (void* block : filler)
        FreeMem(block);
}

TEST_F(LoadGameTest, AnUnreadableSlotFailsThePostLoad)
{
    EXPECT_EQ(LoadMidGamePositionPost(11), 0);
    EXPECT_TRUE(Logged("LoadMidGamePosition: Could not read file '" + root.path + "\\saves\\slot11.sav'\n"));
}

u32 StateChecksum()
{
    // Turns the state into bytes with the save functions and starts the CRC from randomSeed, so
    // runs that drew different random numbers differ even where their units agree.
    SaveWriterType file;
    Save_UnitList(&file);
    Save_Misc(&file);
    Save_Missiles(&file);
    u32 seed = randomSeed;
    return UpdateCrc(seed, file.bytes.data(), (i32)file.bytes.size());
}

// Moves the unit of the message by a random step.
u32 RandomStep(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)isLocal;
    // data[0] is the unit's guid and data[1] the fixed part of the step. An unknown guid draws no
    // random number and still returns 1.
    UnitType* unit = FindUnitByGuid(message->data[0]);
    if (unit)
        unit->x += (i32)GameRandom(100) + (i32)message->data[1];
    *result = 1;
    return 1;
}

TEST_F(LoadGameTest, TwoLoadsOfOneSaveRunFrameForFrameAlike)
{
    HostSetManualClock(1);
    InitCrcTable();
    BuildGame();
    WriteSlot(12, Image());
    InitNetwork();
    InitDisplayState();
    std::vector<u32> runs[2];
    for (std::vector<u32>& sums : runs) {
        ASSERT_EQ(LoadSlot(12), 1);
        // The first run leaves the generator advanced; without the reset the second would take
        // other steps.
        ResetGameRandom();
        InitMessageHandlers();
        gameMessageHandlers[KRMSG_MOVE] = RandomStep;
        gameThreadRunning = gameThreadAlive = 1;
        BeginGameThread();
        EXPECT_EQ(gframecount, 1234);
        for (int frame = 0; frame < 60; frame++) {
            // Posted before frames 0, 7 and so on up to 56, nine messages a run, each with its
            // frame number as the fixed part of the step.
            if (frame % 7 == 0)
                PostGameMessage(KRMSG_MOVE, 0x100u, (u32)frame, 0u);
            ASSERT_EQ(RunGameFrame(), 1);
            sums.push_back(StateChecksum());
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Guards against the two runs agreeing only because nothing moved.
    EXPECT_NE(runs[0].front(), runs[0].back());
    ShutdownDisplayState();
    ShutdownNetwork();
}

} // namespace
