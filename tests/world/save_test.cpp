/*
 * Writes the unit list and the destroyed list into save sections in memory, empties the live lists
 * and reads the sections back. Units name cargo and targets by guid but also point at hosts and
 * targets, so RelinkLoadedUnits has to run after the loads and before a pointer is checked. The
 * failure tests feed bad action numbers or a full memory pool and expect the loader to return 0
 * and log the reason.
 */
#include "world_fixture.h"

#include "session/savefile.h"
#include "game/savesections.h"
#include "platform/mem.h"

#include <string>
#include <vector>

namespace {

struct UnitSaveTest : WorldTest {
    // Reads the section written into the file through its reader.
    static int LoadSection(const SaveWriterType* file, int (*load)(SaveReaderType*, u32))
    {
        SaveReaderType reader = SaveReaderOf(file->bytes.data(), (u32)file->bytes.size());
        SaveSectionType section;
        if (!ReadSaveSection(&reader, &section))
            return 0;
        return load(&section.body, section.version);
    }
};

TEST_F(UnitSaveTest, CargoHostsAndDestroyedRecordsComeBack)
{
    UnitType* ship = Add(0x10, HUMAN_SHIP, 1, 3000, 4000);
    UnitType* trooper = Add(0x11, TROOPER, 1);
    UnitType* airfield = Add(0x12, AIRFIELD, 1);
    UnitType* plane = Add(0x13, HUMAN_PLANE, 1);
    ship->cargo[3] = 0x11;
    trooper->inCarrier = 1;
    trooper->host = ship;
    plane->host = airfield;
    plane->padSlot = 2;
    plane->flags |= UNIT_LANDED | UNIT_ONPAD;
    // Bit 2 stands for the plane's padSlot 2, so after the load slot 0 is the first one free.
    airfield->padBits = 4;
    airfield->orderList[HUMAN_PLANE] = 2;
    SetUnitGuidCounter(0x40000020);
    AddDestroyedUnit(0x30, TANK, 2);
    AddDestroyedUnit(0x31, CLONING, 1);
    SaveWriterType units, destroyed;
    Save_UnitList(&units);
    Save_DestroyedList(&destroyed);
    FreeUnitList();
    // Zeroed here, with 0x99 added below, so that a load which leaves the counter or the old
    // destroyed records in place would show.
    SetUnitGuidCounter(0);
    ASSERT_EQ(InitUnitList(), 1);
    AddDestroyedUnit(0x99, TANK, 1);

    ASSERT_EQ(LoadSection(&units, Load_UnitList), 1);
    ASSERT_EQ(LoadSection(&destroyed, Load_DestroyedList), 1);
    RelinkLoadedUnits();
    EXPECT_EQ(GetUnitGuidCounter(), 0x40000020u);
    EXPECT_EQ(unitCount, 4);
    UnitType* loadedShip = FindUnitByGuid(0x10);
    UnitType* loadedTrooper = FindUnitByGuid(0x11);
    UnitType* loadedField = FindUnitByGuid(0x12);
    UnitType* loadedPlane = FindUnitByGuid(0x13);
    ASSERT_TRUE(loadedShip && loadedTrooper && loadedField && loadedPlane);
    EXPECT_EQ(loadedShip->cargo[3], 0x11u);
    EXPECT_EQ(loadedShip->x, 3000);
    EXPECT_EQ(loadedTrooper->inCarrier, 1);
    // The old ship was freed with its list, so this pointer must have been rebuilt from the saved
    // data.
    EXPECT_EQ(loadedTrooper->host, loadedShip);
    EXPECT_EQ(loadedPlane->host, loadedField);
    EXPECT_EQ(loadedPlane->padSlot, 2);
    EXPECT_EQ(loadedPlane->flags, (u32)(UNIT_LANDED | UNIT_ONPAD));
    EXPECT_EQ(loadedField->padBits, 4);
    ASSERT_NE(loadedField->orderList, nullptr);
    EXPECT_EQ(loadedField->orderList[HUMAN_PLANE], 2);
    EXPECT_EQ(loadedField->flags, (u32)UNIT_BUILDING);
    EXPECT_EQ(CountHostedUnits(loadedField), 1);
    EXPECT_EQ(FindFreePadSlot(loadedField), 0);
    EXPECT_EQ(DestroyedGuids(), (std::vector<u32>{0x30, 0x31}));
    EXPECT_EQ(destroyedUnitRoot->next->type, TANK);
    EXPECT_EQ(destroyedUnitRoot->next->owner, 2);
    EXPECT_EQ(destroyedUnitRoot->prev->type, CLONING);
}

// A list that fills blocks, with places freed in them and taken again,
// is saved and read back record for record in its order.
TEST_F(UnitSaveTest, ADestroyedListOfManyBlocksComesBackInItsOrder)
{
    std::vector<DestroyedUnitType*> added;
    for (u32 i = 0; i < 2 * DESTROYED_UNITS_PER_BLOCK + 7; i++)
        added.push_back(AddDestroyedUnit(0x1000 + i, (u8)(i % 200), (u8)(i % 5)));
    // Frees the first record, one near it, one a block's count further on and the last. Two blocks
    // + 7, less these 4 and with 3 new ones, leaves two blocks + 6.
    for (u32 i : {0u, 3u, (u32)DESTROYED_UNITS_PER_BLOCK, (u32)added.size() - 1})
        RemoveDestroyedUnit(added[i]);
    for (u32 i = 0; i < 3; i++)
        AddDestroyedUnit(0x9000 + i, TANK, 2);
    auto records = [] {
        std::vector<std::vector<u32>> seen;
        for (DestroyedUnitType* r = destroyedUnitRoot->next; r != destroyedUnitRoot; r = r->next)
            seen.push_back({r->guid, r->type, r->owner});
        return seen;
    };
    std::vector<std::vector<u32>> before = records();
    ASSERT_EQ(before.size(), 2 * DESTROYED_UNITS_PER_BLOCK + 6u);
    // Record 0 is gone, so the list starts with index 1: guid 0x1001, type 1 % 200, owner 1 % 5.
    EXPECT_EQ(before.front(), (std::vector<u32>{0x1001, 1, 1}));
    EXPECT_EQ(before.back(), (std::vector<u32>{0x9002, TANK, 2}));
    SaveWriterType file;
    Save_DestroyedList(&file);
    FreeDestroyedUnitList();
    ASSERT_EQ(LoadSection(&file, Load_DestroyedList), 1);
    EXPECT_EQ(records(), before);
    // Saving the loaded list must give the same bytes, so nothing saved is lost or reordered on
    // the way.
    SaveWriterType again;
    Save_DestroyedList(&again);
    EXPECT_EQ(again.bytes, file.bytes);
}

TEST_F(UnitSaveTest, AnActionOutsideTheActionTableFailsTheLoad)
{
    // Both action fields are checked. The accepted numbers have gaps, as 14 fails although 24 and
    // 28 load, so one upper bound would not do.
    struct Case {
        u8 action, savedAction;
        int loads;
    } cases[] = {{0, 0, 1}, {24, 4, 1}, {28, 15, 1}, {14, 0, 0}, {4, 16, 0}, {30, 0, 0}, {0, 255, 0}};
    for (const Case& c : cases) {
        UnitType* tank = Add(0x10, TANK, 1, 3000, 4000);
        tank->action = c.action;
        tank->savedAction = c.savedAction;
        tank->targetGuid = 0x77; // names no unit
        SaveWriterType units;
        Save_UnitList(&units);
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
        // Each case must find only its own report.
        debugger.reports.clear();
        EXPECT_EQ(LoadSection(&units, Load_UnitList), c.loads) << (int)c.action << "," << (int)c.savedAction;
        EXPECT_EQ(Logged("load_unit: Bad action "), !c.loads) << (int)c.action << "," << (int)c.savedAction;
        RelinkLoadedUnits();
        // A failed load may leave no unit, hence the test; when the unit is there, a guid that
        // names no unit must give a null target.
        if (UnitType* loaded = FindUnitByGuid(0x10)) {
            EXPECT_EQ(loaded->target, nullptr);
        }
        FreeUnitList();
        ASSERT_EQ(InitUnitList(), 1);
    }
}

TEST_F(UnitSaveTest, ADestroyedSectionThatCannotBeAllocatedFailsTheLoad)
{
    // One record more than a block holds.
    const u32 saved = DESTROYED_UNITS_PER_BLOCK + 1;
    for (u32 guid = 0x30; guid < 0x30 + saved; guid++)
        AddDestroyedUnit(guid, TANK, 2);
    SaveWriterType file;
    Save_DestroyedList(&file);
    SaveReaderType reader = SaveReaderOf(file.bytes.data(), (u32)file.bytes.size());
    SaveSectionType section;
    ASSERT_EQ(ReadSaveSection(&reader, &section), 1);
    const std::string lastRecord = "Load_DestroyedList: Out of memory for destroyed unit " + std::to_string(saved) +
                                   " of " + std::to_string(saved);
    struct Case {
        const char* what;
        int recordsBefore; // a list to free first: room for its root and blocks
        std::string logged;
    } cases[] = {
        {"no room for the list", -1, "Load_DestroyedList: Out of memory for the list"},
        {"room for the list and one block", 1, lastRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeDestroyedUnitList();
        // The old list has to exist before the pool is filled: the load frees its root and single
        // block, gets just that room back, and then fails at the one record that needs a second
        // block.
        if (c.recordsBefore >= 0) {
            ASSERT_EQ(InitDestroyedUnitList(), 1);
            for (int i = 0; i < c.recordsBefore; i++)
                AddDestroyedUnit(1, TANK, 1);
        }
        std::vector<void*> filler;
        // Ever smaller blocks fill the gaps the larger ones leave, down to 16 bytes.
        for (u32 step = 4096; step >= 16; step /= 2)
            while (void* block = AllocMem(step, "filler", __FILE__, __LINE__))
                filler.push_back(block);
        // A copy, so that each case reads the section from its start.
        SaveReaderType body = section.body;
        EXPECT_EQ(Load_DestroyedList(&body, section.version), 0);
        EXPECT_TRUE(body.failed);
        EXPECT_TRUE(Logged(c.logged));
        for (void* block : filler)
            FreeMem(block);
    }
}

} // namespace
