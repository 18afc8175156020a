// Unit reference files: keyword text, stored enciphered.
#include "mkdata.h"

#include "platform/mem.h"
#include "render/anim.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitref.h"
#include "weapons/weapons.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Indexed by side, so the side given to FormatUnitRefFile has to be 0, 1 or 2.
static const char* const sideNames[3] = {"the human side", "the machine side", "the neutral side"};

static void AddLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer, which keeps at most 159 characters of a line. The line end is added
// afterwards, so a line that was cut still ends in CR LF.
static void AddLine(std::string& out, const char* format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    out += line;
    out += "\r\n";
}

static void AddTargetClass(std::string& out, u8 targetClass)
{
    static const struct {
        u8 bit;
        const char* word;
    } words[] = {{TARGETCLASS_GROUND, "ground"},
                 {TARGETCLASS_AIR, "air"},
                 {TARGETCLASS_SEA, "ships"},
                 {TARGETCLASS_SUBMARINE, "submarines"}};
    // Each word brings its own leading space, which is why the format below has none before %s:
    // ground and sea together give "targetclass ground ships".
    std::string list;
    for (const auto& word : words)
        if (targetClass & word.bit)
            list += std::string(" ") + word.word;
    // A weapon that selects no target keeps its class: the keyword only adds.
    if (!list.empty())
        AddLine(out, "        targetclass%s", list.c_str());
}

// Slots count from 0 in the table but from 1 in the file, so slot 0 is written as "weaponsystem
// 1".
static void AddWeaponSystem(std::string& out, int slot, const WeaponSystemType& weapon)
{
    AddLine(out, "    weaponsystem %d", slot + 1);
    AddTargetClass(out, weapon.targetClass);
    AddLine(out, "        range %d", weapon.range);
    AddLine(out, "        minrange %d", weapon.minRange);
    AddLine(out, "        reloadspeed %d", weapon.reloadTime);
    AddLine(out, "        salvosize %d", weapon.salvoSize);
    AddLine(out, "        salvospacing %d", weapon.salvoSpacing);
}

static void AddUnit(std::string& out, const UnitBalanceType& b, const UnitInfoType& info)
{
    AddLine(out, "unit %s", b.model);
    AddLine(out, "    maxhealth %d", b.maxHealth);
    AddLine(out, "    maxspeed %u", b.maxSpeed);
    AddLine(out, "    acceleration %d", b.acceleration);
    AddLine(out, "    turnrate %d", b.turnRate);
    AddLine(out, "    hotspot 0 0");
    // The weight is derived, not looked up: a quarter of the health in whole numbers, so 50 gives
    // 12.
    AddLine(out, "    weight %d", b.maxHealth / 4);
    AddLine(out, "    visibility %s", b.visibility);
    AddLine(out, "    cost %d", b.cost);
    AddLine(out, "    numinpack %d", b.numInPack);
    AddLine(out, "    orderspeed %d  // seconds", b.orderSeconds);
    AddLine(out, "    altitude %s", b.altitude);
    AddLine(out, "    maxfuel %d", b.maxFuel);
    AddLine(out, "    flags %s", b.flags);
    AddLine(out, "    category %s", b.category);
    AddLine(out, "    cancontain %d", b.canContain);
    AddLine(out, "    groundfirepower %d", b.groundFirepower);
    AddLine(out, "    airfirepower %d", b.airFirepower);
    AddLine(out, "    seafirepower %d", b.seaFirepower);
    AddLine(out, "    defensivevalue %d", b.defensiveValue);
    AddLine(out, "    ordercategory %s", b.orderCategory);
    // An empty slot is skipped without renumbering the others: with slots 0 and 2 filled, the file
    // has systems 1 and 3.
    for (int slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
        if (info.weaponSystems[slot])
            AddWeaponSystem(out, slot, *info.weaponSystems[slot]);
    out += "\r\n";
}

// The first row with the same model name wins. Rows without a name are passed over, since strcmp
// cannot take null. The result points into unitInfo itself, not to a copy.
static const UnitInfoType* FindRowOf(const char* model)
{
    for (const UnitInfoType& info : unitInfo)
        if (info.modelName && std::strcmp(info.modelName, model) == 0)
            return &info;
    return nullptr;
}

// Blocks follow the order of unitBalance, which supplies the numbers; the side and the weapon
// systems come from the unitInfo row of the same model. A balance row without such a partner gets
// no block, so unitInfo has to be filled before the call.
std::string FormatUnitRefFile(int side)
{
    std::string out;
    AddLine(out, "/* Kestrune unit reference file: %s.", sideNames[side]);
    AddLine(out, "   Rows already given their hit points (the neutral structures) take no block. */");
    out += "\r\n";
    for (int i = 0; i < unitBalanceCount; i++) {
        const UnitInfoType* info = FindRowOf(unitBalance[i].model);
        if (info && info->side == side)
            AddUnit(out, unitBalance[i], *info);
    }
    return out;
}

// The rows as the initialisers leave them, for their weapon systems.
static int WriteFromBuiltTable(const std::string& root)
{
    SetUnitInfoNames();
    RunUnitInitialisers();
    // The first failed write ends the loop without returning, so the tables below are still freed.
    int written = 1;
    for (int side = 0; side < 3 && written; side++)
        written = WriteDemoEncFile(root, unitRefFileNames[side], FormatUnitRefFile(side));
    FreeUnitInfo();
    FreeAnimatedComponents();
    SetUnitInfoNames();
    return written;
}

int WriteDemoUnitRefs(const std::string& root)
{
    // Only what is started here is shut down here, so a pool or an object list the caller already
    // had stays in place. The shutdown runs in the reverse order of the start.
    int ownPool = !memPoolBase;
    if (ownPool && !InitMem(MEM_SOFTWARE_POOL))
        return 0;
    int ownStore = !qmtGetObjectList();
    int written = (!ownStore || qmtInitObjects()) && WriteFromBuiltTable(root);
    if (ownStore)
        qmtShutdownObjects();
    if (ownPool)
        ShutdownMem();
    return written;
}
