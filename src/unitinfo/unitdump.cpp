/*
 * Writes the whole unit-type table as text, one block per row: a line for the unit, then its
 * weapons, its components and its actions. It reads the table and changes nothing in it, so it
 * shows whatever state the table is in when DumpUnitInfo is called. Missing objects, texts and
 * callbacks print as "-", and callbacks that are set but not recognised print as "?". Targets with
 * the same actions are folded into one line, with a per-row array of marks keeping a target from
 * being listed twice.
 */
#include "unitinfo/unitdump.h"

#include "unitinfo/model_type.h"
#include "unitinfo/rowlook.h"
#include "unitinfo/unitsetup.h"

#include <cstring>
#include <string>

static const char* ObjectName(const QmtObjectType* object)
{
    return object ? object->name : "-";
}

// The name of a row's draw or polygon callback, of which one is known.
template <typename Callback>
static const char* RowCallbackName(Callback callback, Callback known, const char* name)
{
    // Keeps "none set" apart from "set to something else", so an unexpected callback shows up in
    // the dump.
    if (!callback)
        return "-";
    return callback == known ? name : "?";
}

static const char* Text(const char* text)
{
    return text ? text : "-";
}

static void DumpRowLine(std::FILE* out, int row)
{
    const UnitInfoType& info = unitInfo[row];
    std::fprintf(out, "row %d '%s' model %s side %d object %s alt %s shadow %s", row, Text(info.name),
                 Text(info.modelName), info.side, ObjectName(info.object), ObjectName(info.altObject),
                 ObjectName(info.shadowObject));
    if (info.flatObject)
        std::fprintf(out, " flat %dx%d", info.flatObject->width, info.flatObject->height);
    if (info.middleSpan)
        std::fprintf(out, " middle %s", ObjectName(info.middleSpan));
    std::fprintf(out, " class %d flags 0x%x category %d health %d speed %u accel %d turn %d vis %d hold %d",
                 info.movementClass, info.flags, info.category, info.maxhealth, info.maxspeed, info.acceleration,
                 info.turnrate, info.visibility, info.cancontain);
    std::fprintf(out, " entry (%d,%d) parts [", info.entryPoint.x, info.entryPoint.y);
    // Runs to partCount and does not look for PART_ORDER_END. The space goes before every part but
    // the first, so parts 0, 6, 1 print as [0 6 1].
    for (int i = 0; i < info.partCount; i++)
        std::fprintf(out, i ? " %d" : "%d", info.partOrder[i]);
    std::fprintf(out, "] draw %s polygon %s\n",
                 RowCallbackName<UnitDrawCallback>(info.drawCallback, unitRowLook.cycledTextureFrame,
                                                   "SelectCycledTextureFrame"),
                 RowCallbackName<UnitPolygonCallback>(info.polygonCallback, unitRowLook.weaponMountPoly,
                                                      "CheckWeaponMountPoly"));
}

// A template so that WeaponCallbackName is chosen by the callback's own type; the weapon's
// callbacks need not share one signature.
template <typename Callback>
static const char* CallbackName(Callback callback)
{
    if (!callback)
        return "-";
    const char* name = WeaponCallbackName(callback);
    return name ? name : "?";
}

static void DumpWeaponLine(std::FILE* out, const WeaponSystemType& w)
{
    // The slot printed is the one stored in the weapon, not its place in the array. Range is the
    // raw value, before the shift to world units that the row's own limits get. The arguments must
    // keep the order of the format string, because fprintf does not match them by name.
    std::fprintf(out,
                 "  weapon %d: class %d range %d min %d reload %d salvo %d spacing %d muzzle (%d,%d,%d)"
                 " turret %s pivot (%d,%d,%d) mode %d rest %d restart %d limit %d intercept %d"
                 " callbacks %s %s %s %s %s %s\n",
                 w.slot, w.targetClass, w.range, w.minRange, w.reloadTime, w.salvoSize, w.salvoSpacing, w.muzzleX,
                 w.muzzleY, w.muzzleZ, ObjectName(w.turretObject), w.turretX, w.turretY, w.turretZ, w.aimMode,
                 w.panelTurretHeading, w.aimDelay, w.turretLimit, w.interceptable, CallbackName(w.damageCallback),
                 CallbackName(w.fireCallback), CallbackName(w.missileUpdateCallback),
                 CallbackName(w.missileDrawCallback), CallbackName(w.launcherDrawCallback),
                 CallbackName(w.launcherPanelDrawCallback));
}

// Takes the slot from the caller's loop.
static void DumpComponentLine(std::FILE* out, int slot, const AnimatedComponentType& c)
{
    std::fprintf(out, "  component %d: part %s offset (%d,%d,%d) angle %d swing %d..%d mode %d rate %d\n", slot,
                 ObjectName(c.object), c.offsetX, c.offsetY, c.offsetZ, c.angle, c.minSwing, c.maxSwing, c.mode,
                 c.rate);
}

// True only if the allowed set is empty and all places hold ACTION_NONE; an entry with just one of
// the two filled in is still dumped.
static int IsDefaultEntry(const UnitInfoType& info, int target)
{
    if (info.allowedActions[target])
        return 0;
    for (ActionCode code : info.actionCodes[target])
        if (code != ActionCode::ACTION_NONE)
            return 0;
    return 1;
}

// The places are compared in order, so two targets with the same allowed set but differently
// ordered places get separate lines.
static int SameEntry(const UnitInfoType& info, int a, int b)
{
    return info.allowedActions[a] == info.allowedActions[b] &&
           std::memcmp(info.actionCodes[a], info.actionCodes[b], sizeof(info.actionCodes[a])) == 0;
}

// The targets that share target's entry, as "0-12, 14".
static std::string TargetsLike(const UnitInfoType& info, int target, u8* listed)
{
    std::string text;
    // Starting at target is enough: DumpActions goes upwards, so an earlier target with the same
    // entry would have listed this one already.
    int t = target;
    while (t < UNIT_TYPE_COUNT) {
        if (listed[t] || !SameEntry(info, target, t)) {
            t++;
            continue;
        }
        int last = t;
        // Extends the run as far as the entries stay alike. If 0 to 3 and 5 match but 4 does not,
        // the first run ends at 3, 4 is passed over, and the text becomes "0-3, 5".
        while (last + 1 < UNIT_TYPE_COUNT && !listed[last + 1] && SameEntry(info, target, last + 1))
            last++;
        // Marks go into the caller's array, which is how DumpActions knows to skip these targets
        // later.
        for (int i = t; i <= last; i++)
            listed[i] = 1;
        if (!text.empty())
            text += ", ";
        text += std::to_string(t);
        // A run of one prints as a single number; a run of two already prints as a range, such as
        // "7-8".
        if (last > t) {
            text += '-';
            text += std::to_string(last);
        }
        t = last + 1;
    }
    return text;
}

static void DumpActionLine(std::FILE* out, const UnitInfoType& info, int target, u8* listed)
{
    std::string targets = TargetsLike(info, target, listed);
    std::fprintf(out, "  targets %s:", targets.c_str());
    // Prints every place, empty ones included, so the position of a word shows which place it
    // holds.
    for (ActionCode code : info.actionCodes[target])
        std::fprintf(out, " %s", ActionCodeWord(code));
    std::fprintf(out, " {");
    int first = 1;
    // The set has no order of its own, so it prints by rising action code, whatever the order of
    // the places.
    for (int code = 0; code < ACTION_CODE_COUNT; code++) {
        if (info.allowedActions[target] & ActionBit((ActionCode)code)) {
            std::fprintf(out, first ? "%s" : " %s", ActionCodeWord((ActionCode)code));
            first = 0;
        }
    }
    std::fprintf(out, "}\n");
}

static void DumpActions(std::FILE* out, const UnitInfoType& info)
{
    // Fresh for each row, since the grouping of targets differs from unit to unit.
    u8 listed[UNIT_TYPE_COUNT] = {};
    // Default entries are skipped without a mark. That does no harm, because an entry that gets a
    // line is never equal to a default one.
    for (int target = 0; target < UNIT_TYPE_COUNT; target++)
        if (!listed[target] && !IsDefaultEntry(info, target))
            DumpActionLine(out, info, target, listed);
}

void DumpUnitInfo(std::FILE* out)
{
    std::fprintf(out, "# offsets in world units (model units x 16 / 10); actions: the four places {the allowed set}\n");
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        const UnitInfoType& info = unitInfo[row];
        DumpRowLine(out, row);
        for (const WeaponSystemType* system : info.weaponSystems)
            if (system)
                DumpWeaponLine(out, *system);
        // The index is passed on because DumpComponentLine prints it; empty slots give no line, so
        // the printed numbers may have gaps.
        for (int slot = 0; slot < COMPONENT_SLOTS; slot++)
            if (info.components[slot])
                DumpComponentLine(out, slot, *info.components[slot]);
        DumpActions(out, info);
    }
}
