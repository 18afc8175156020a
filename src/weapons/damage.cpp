/*
 * Turns one hit into lost hit points and all that follows from it. Hit turns away targets that
 * cannot be hurt, raises the local player's alert, takes the raw damage, scales it and subtracts
 * it. A unit at zero goes to Kill, which books the loss, stops the unit and plays its death. A
 * survivor with a known launcher goes to React, which answers with attack, move or return
 * messages. Hit points below 1 make Hit return at once, so a unit that is dying is not killed
 * twice.
 */
#include "weapons/damage.h"

#include "session/gamemsg.h"
#include "session/aitargets.h"
#include "session/campaign.h"
#include "session/debriefstats.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/players.h"
#include "session/speech.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/harbourdummies.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/bridges.h"
#include "world/collide.h"
#include "world/conditions.h"
#include "world/freespots.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/unitaction.h"
#include "world/unitrow.h"
#include "world/units.h"

enum : u8 {
    // Troop types below this value die with a scream, those from it on with an explosion, so the
    // death a troop gets depends on the order of the unit type values.
    TYPE_FIRST_MACHINE_TROOP = UTYPE_LIBADR,
};

enum : i32 {
    // The three health thresholds are in 256ths of the maximum, neither hit points nor percent.
    DEBRIS_FULL_HEALTH = 140,
    DEBRIS_HALF_HEALTH = 100,
    DEBRIS_LOW_HEALTH = 60,
    DEBRIS_SPREAD = 5,
    UPGRADE_PERCENT = 20,
    SCREAM_SAMPLE = 310,
    SCREAM_CHOICES = 5,
    ENGLISH_SCREAM_SAMPLE = 358,
    ENGLISH_SCREAM_FRAME = 55,
    DEATH_SAMPLE = 140,
    WRECK_SAMPLE = 141,
    GRENADIER_SAMPLE_FREQUENCY = 9000,
    MACHINE_TROOP_SAMPLE_FREQUENCY = 12000,
    WRECK_SAMPLE_FREQUENCY = 10000,
    GRENADIER_BLAST_DAMAGE = 35,
    GRENADIER_BLAST_RADIUS = 650,
    GRENADIER_BLAST_EDGE = 64,
    GRENADIER_BLAST_PLAYER = 1,
    MACHINE_TROOP_EFFECT_DROP = 64,
    HACKER_MISSION = 14,
    HACKER_MISSION_FLAG = 5,
    POWER_MISSION = 2,
    POWER_MISSION_FLAG = 31,
    COMPUTER_GAME_REACH = 512,
    FLEE_AIR_DISTANCE = 2500,
    FLEE_MAP_MARGIN = 100,
    FLEE_SEARCH_DISTANCE = 4000,
    FLEE_SEARCH_START = 2000,
    FLEE_SEARCH_STEP = 512,
    ALERT_SPEECH_CHANNEL = 1,
};

enum : u32 { NO_LAUNCHER_GUID = 0x55555555, ALL_SLOTS = (1u << WEAPON_SLOT_COUNT) - 1 };

static const char* ModelName(const UnitType* unit)
{
    // The name is printed through a %s, where a null pointer would be undefined behaviour.
    const char* name = UnitRow(unit).modelName;
    return name ? name : "<NULL>";
}

static int IsLocalUnit(const UnitType* unit)
{
    return unit->owner == localPlayer;
}

static int IsMachineLocalPlayer()
{
    return localPlayerRecord && localPlayerRecord->hardwareType == SIDE_MACHINE;
}

static int IsAIControlled(i32 player)
{
    return player >= 0 && player < MAX_PLAYERS && players[player].aiControlled;
}

// Under-attack alerts ----------------------------------------------------

static i32 PickEven(i32 even, i32 odd)
{
    // Alternates by the frame's parity and draws no random number, so a choice made for the local
    // player alone leaves the GameRandom sequence untouched.
    return (gframecount.load() & 1) == 0 ? even : odd;
}

static i32 AlertSample(const UnitType* target)
{
    int machine = IsMachineLocalPlayer();
    if (UnitRow(target).category == CATEGORY_BUILDING) {
        if ((target->guid & 1) == 0)
            return machine ? 183 : PickEven(181, 179);
        return machine ? 182 : PickEven(180, 178);
    }
    if (machine)
        return (target->guid & 1) == 0 ? 177 : 176;
    static const i32 even[3] = {173, 174, 175}, odd[3] = {170, 171, 172};
    // A guid of 7 gives k = 1: sample 174 on an even frame, 171 on an odd one.
    u32 k = target->guid % 3;
    return PickEven(even[k], odd[k]);
}

static void RaiseAlert(const UnitType* target)
{
    // A nonzero attackWarnUnits silences further alerts, so the alert position stays that of the
    // first hit until the value is zero again. Buildings pass this test as well as units.
    if (!IsLocalUnit(target) || target->type == UTYPE_HUMDEL || target->type == UTYPE_QORNDEL || attackWarnUnits != 0)
        return;
    lastAlertX = target->x;
    lastAlertY = target->y;
    speechPending[ALERT_SPEECH_CHANNEL] = AlertSample(target);
    attackWarnUnits = 1;
}

static void MarkAttacked(UnitType* target, const UnitType* launcher)
{
    target->flags |= UNIT_BEENATTACKED | UNIT_BEINGATTACKED;
    if (launcher)
        target->attackerGuid = launcher->guid;
    if (!IsLocalUnit(target))
        return;
    if (UnitRow(target).category == CATEGORY_BUILDING) {
        if (attackWarnBuildings == 0)
            attackWarnBuildings = 1;
    } else if (attackWarnUnits == 0) {
        attackWarnUnits = 1;
    }
}

// Damage ------------------------------------------------------------------

static i32 RawDamage(WeaponSystemType* weapon, i32 plainDamage, UnitType* target, MissileType* missile)
{
    // plainDamage counts only without a weapon; a weapon that has no damageCallback yields 0,
    // which Hit takes as no damage.
    if (!weapon)
        return plainDamage;
    return weapon->damageCallback ? weapon->damageCallback(weapon, target, missile) : 0;
}

static void ThrowDebris(const UnitType* target, const MissileType* missile)
{
    if (!missile || UnitRow(target).category == CATEGORY_TROOP)
        return;
    i32 most = UnitRow(target).maxhealth ? UnitRow(target).maxhealth : 1;
    // Hit calls this before it subtracts, so the pieces reflect the health ahead of this hit: 100
    // of 200 gives 128 and one piece, 40 of 200 gives 51 and three.
    i32 q = target->hitPoints * 256 / most;
    i32 n = q > DEBRIS_FULL_HEALTH ? 0 : q > DEBRIS_HALF_HEALTH ? 1 : q > DEBRIS_LOW_HEALTH ? 2 : 3;
    for (i32 i = 0; i < n; i++)
        SpawnDebris(missile->x, missile->y, missile->z, DEBRIS_SPREAD, 0, (i32)GameRandom(150) + 100);
}

static i32 AtLeastOne(i64 damage)
{
    return damage < 1 ? 1 : (i32)damage;
}

// Applies the fraction, then firepower, then armour, rounding down each time and lifting the
// result to at least 1 at the start and the end. Damage 50 at fraction 128 gives 25, firepower
// level 1 makes it 30, and armour level 2 leaves 60 percent of that, 18. The products are 64-bit
// so that a large damage does not overflow before its division.
static i32 ScaleDamage(i32 damage, i32 fraction, const UnitType* target, const UnitType* launcher)
{
    i64 scaled = AtLeastOne(((i64)damage * fraction) >> 8);
    i32 player = launcher ? LauncherPlayer(launcher) : -1;
    if (player >= 0 && players[player].firepowerLevel != 0)
        scaled = scaled * (100 + UPGRADE_PERCENT * players[player].firepowerLevel) / 100;
    i32 armour = players[target->owner].armourLevel;
    if (armour != 0)
        scaled = (100 - UPGRADE_PERCENT * armour) * scaled / 100;
    return AtLeastOne(scaled);
}

// Death ----------------------------------------------------------------------

static int StandsForShip(const UnitType* dummy)
{
    // On such a dummy targetGuid holds a unit type, not a guid, so it is checked against the table
    // size before it indexes unitInfo.
    return dummy->type == UTYPE_UNUSED && dummy->targetGuid < UNIT_TYPE_COUNT &&
           unitInfo[dummy->targetGuid].category == CATEGORY_SEA;
}

static void CountLoss(const UnitType* target, const UnitType* launcher)
{
    // A neutral type is no loss to its owner, but its destruction still counts for the launcher's
    // player below.
    if (target->type < UTYPE_NEUTRAL_FIRST) {
        if (UnitRow(target).category == CATEGORY_BUILDING)
            debriefStats[target->owner].buildingsLost++;
        else
            debriefStats[target->owner].unitsLost++;
    }
    i32 player = launcher ? LauncherPlayer(launcher) : -1;
    if (player >= 0)
        debriefStats[player].unitsDestroyed++;
}

static void LoseAssets(UnitType* target, const UnitType* launcher)
{
    CountLoss(target, launcher);
    if (target->type == UTYPE_AIRFLD || target->type == UTYPE_AIRHGR)
        DestroyParkedAircraft(target);
    if (StandsForShip(target))
        ReleaseHarbourOrder(target);
}

static void StopDeadUnit(UnitType* target)
{
    // Comes before any death blast, so that Hit ignores this unit from here on.
    target->hitPoints = -1;
    if (target->waypoints)
        ClearUnitRoute(target);
    FinishUnitAction(target);
}

static void Scream(const UnitType* troop)
{
    // The draw is taken on every machine; only the sample heard may differ.
    i32 choice = (i32)GameRandom(SCREAM_CHOICES);
    // The frame test is met at 55, 155, 255 and so on, so the English sample is heard only for a
    // local troop that dies on such a frame.
    int english = languageIndex == LANGUAGE_ENGLISH && IsLocalUnit(troop) &&
                  gframecount.load() % 100 == ENGLISH_SCREAM_FRAME;
    PlaySoundEffect(english ? ENGLISH_SCREAM_SAMPLE : SCREAM_SAMPLE + choice, 0, 100, troop->x, troop->y, 0);
}

static void KillTroop(UnitType* troop, i32 damage, int wasAlive)
{
    if (troop->type == UTYPE_HACKER && (troop->flags & UNIT_INDISGUISE) && gameSave.currLevel == HACKER_MISSION &&
        players[1].hardwareType == SIDE_HUMAN)
        SetMissionFlagByte(HACKER_MISSION_FLAG, 1);
    if (troop->type < TYPE_FIRST_MACHINE_TROOP) {
        if (wasAlive) {
            Scream(troop);
            if (troop->type == UTYPE_GRENAD) {
                StartAnimFX(ANIMFX_TINY_EXPLOSION, troop->x, troop->y, troop->z, 0, 0, 0, 1024, 1024, 0, 0, 1, 1, 0);
                PlaySoundEffect(DEATH_SAMPLE, 0, 100, troop->x, troop->y, GRENADIER_SAMPLE_FREQUENCY);
                // The blast can lead back into Hit for units nearby, so deaths may nest inside
                // this call. The dying troop itself already stands at -1 hit points and is passed
                // over.
                ExplodeAt(troop->x, troop->y, nullptr, GRENADIER_BLAST_DAMAGE, GRENADIER_BLAST_RADIUS, FULL_HIT,
                          GRENADIER_BLAST_EDGE, GRENADIER_BLAST_PLAYER);
            }
        }
    } else {
        StartAnimFX(ANIMFX_TINY_EXPLOSION, troop->x, troop->y, troop->z - MACHINE_TROOP_EFFECT_DROP, 0, 0, 0, 256, 600,
                    0, 0, 1, 1, ANIMFX_STANDING);
        PlaySoundEffect(DEATH_SAMPLE, 0, 100, troop->x, troop->y, MACHINE_TROOP_SAMPLE_FREQUENCY);
    }
    // damage is the scaled amount, not cut to the hit points that were left: a troop with 1 point
    // hit for 50 gets sequence 1.
    troop->animSeq = damage > 4 ? 1 : 0;
    troop->hitPoints = -1;
}

// Destroys at once only a unit without a model object or with an empty one. A unit whose model has
// vertices and polygons is left in place with its -1 hit points, and so is a UTYPE_ASSLSRB that
// has an object.
static void KillOther(UnitType* unit)
{
    const UnitInfoType* model = GetModelInfo(unit);
    const QmtObjectType* object = model ? model->object : nullptr;
    viewEvents |= VIEWEVENT_UNITSCHANGED;
    if (!object) {
        DestroyUnit(unit);
        return;
    }
    if ((object->vertexCount == 0 || object->polygonCount == 0) && unit->type != UTYPE_ASSLSRB) {
        // The sound and the effect take their place and size from the unit and its model, so they
        // come before DestroyUnit.
        i32 r = object->radius;
        PlaySoundEffect(WRECK_SAMPLE, 0, 100, unit->x, unit->y, WRECK_SAMPLE_FREQUENCY);
        StartAnimFX(ANIMFX_TINY_EXPLOSION, unit->x, unit->y, unit->z - r, 0, 0, 0, 4 * r, 4 * r, 0, 0, 1, 1,
                    ANIMFX_STANDING);
        DestroyUnit(unit);
    }
}

static void Kill(UnitType* target, i32 damage, i32 before, const UnitType* launcher)
{
    if (before > 0)
        LoseAssets(target, launcher);
    if (target->type == UTYPE_HARBOR || target->type == UTYPE_DOCKS)
        DestroyDummyAtUnit(target);
    StopDeadUnit(target);
    if (UnitRow(target).category == CATEGORY_TROOP)
        KillTroop(target, damage, before > 0);
    else
        KillOther(target);
}

// Reactions of a survivor ---------------------------------------------------

static int IsAntiAir(const UnitType* unit)
{
    return (UnitRow(unit).flags & UNITFLAG_ANTIAIR) != 0;
}

static int IsAir(const UnitType* unit)
{
    return UnitRow(unit).category == CATEGORY_AIR;
}

// A helper must be idle, outside a carrier, not stealthy and free of repair or stop orders. Reach
// and kind of target are separate tests, and either one alone would send units that cannot fire at
// the launcher.
static int MayRetaliate(const UnitType* unit, const UnitType* launcher, i32 scale)
{
    if (unit->inCarrier || unit->action != ACTION_NONE || (UnitRow(unit).flags & UNITFLAG_STEALTHY))
        return 0;
    if (unit->type == UTYPE_MOLE || unit->type == UTYPE_CRMISI)
        return 0;
    if (unit->flags & (UNIT_SHIPREPAIR | UNIT_STOPPED))
        return 0;
    if (IsAir(unit) && IsAntiAir(launcher))
        return 0;
    return GetWeaponsInRange(unit, launcher, ALL_SLOTS, scale) && CanWeaponsEngage(unit, launcher);
}

static void CallRetaliation(const UnitType* target, const UnitType* launcher)
{
    // The scale is in 256ths of a weapon's range, so 512 lets helpers at up to twice that range
    // join in.
    i32 scale = IsComputerGame() ? (i32)COMPUTER_GAME_REACH : (i32)FULL_RANGE_SCALE;
    // The list is a ring closed by unitListRoot, which is not treated as a unit. The target is not
    // left out: if idle, it may get its attack order here before AnswerHit looks at it.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == target->owner && MayRetaliate(unit, launcher, scale))
            ExecuteLocalMessage(KRMSG_ATTACK, unit->guid, launcher->guid, scale == COMPUTER_GAME_REACH ? 1 : 0, 0);
}

static i32 ClampIntoMap(i32 value, i32 size)
{
    // A map cell is 1024 world units wide, so a size of 64 allows 100 to 65436.
    i32 high = size * 1024 - FLEE_MAP_MARGIN;
    return value < FLEE_MAP_MARGIN ? FLEE_MAP_MARGIN : value > high ? high : value;
}

static i32 AwayFrom(i32 own, i32 from, i32 size)
{
    // Own 10000 with the launcher at 12000 gives 7500; an equal coordinate moves up by 2500.
    return ClampIntoMap(from <= own ? own + FLEE_AIR_DISTANCE : own - FLEE_AIR_DISTANCE, size);
}

static void Flee(UnitType* unit, const UnitType* launcher)
{
    if (IsAir(unit)) {
        ExecuteLocalMessage(KRMSG_MOVE, unit->guid, AwayFrom(unit->x, launcher->x, level.width),
                            AwayFrom(unit->y, launcher->y, level.height), -1);
        return;
    }
    i32 x, y;
    // The goal is the launcher's position mirrored through the unit: at 5000 with the launcher at
    // 4000 it is 6000. Without a free spot towards it no order is given.
    if (FindSpotTowards(unit, 2 * unit->x - launcher->x, 2 * unit->y - launcher->y, unit->type, &x, &y,
                        FLEE_SEARCH_DISTANCE, FLEE_SEARCH_START, FLEE_SEARCH_STEP))
        ExecuteLocalMessage(KRMSG_MOVE, unit->guid, x, y, -1);
    else
        DebugPrintf("Unit #%d '%s' Couldn't find any free space to run away to\n", unit->guid, ModelName(unit));
}

static int IsAnsweringAction(u8 action)
{
    return action == ACTION_NONE || action == ACTION_PATROL || action == ACTION_PROTECT || action == ACTION_ORDER;
}

static void AnswerHit(UnitType* target, const UnitType* launcher)
{
    if (!IsAnsweringAction(target->action))
        return;
    if ((IsAir(target) && IsAntiAir(launcher)) || !CanWeaponsEngage(target, launcher)) {
        // A patrolling, protecting or ordered unit that cannot answer keeps to its task; only an
        // idle one that can move flees.
        if (target->action == ACTION_NONE && UnitRow(target).maxspeed != 0)
            Flee(target, launcher);
        return;
    }
    ExecuteLocalMessage(KRMSG_ATTACK, target->guid, launcher->guid, target->type == UTYPE_MOBSAMB ? 0 : 1, 0);
}

static int IsSubmarineType(u8 type)
{
    return type == UTYPE_SUBMAR || type == UTYPE_HUNTER;
}

static void React(UnitType* target, const UnitType* launcher)
{
    if ((target->flags & UNIT_AUTOCONTROL) || target->type == UTYPE_MOLE)
        return;
    int computer = IsAIControlled(target->owner);
    // This and the mission flag below must stay ahead of the owner test, which ends the function
    // for player 0 and for computer players.
    if (computer && IsSubmarineType(launcher->type))
        aiSubmarineTarget = launcher->guid;
    if (target->type == UTYPE_POWER && gameSave.currLevel == POWER_MISSION && players[1].hardwareType == SIDE_MACHINE &&
        target->hitPoints < UnitRow(target).maxhealth / 4)
        SetMissionFlagByte(POWER_MISSION_FLAG, 1);
    if (target->owner == 0 || computer)
        return;
    // A spy aircraft in the air is sent home, and no other unit retaliates for it.
    if ((target->type == UTYPE_SPYPNL || target->type == UTYPE_RECFLY) &&
        !(target->flags & (UNIT_ONPAD | UNIT_LANDED))) {
        ExecuteLocalMessage(KRMSG_RETURN, target->guid);
        return;
    }
    CallRetaliation(target, launcher);
    AnswerHit(target, launcher);
}

// The hit ----------------------------------------------------------------

static void LogHit(const UnitType* target, const WeaponSystemType* weapon, i32 fraction, const UnitType* launcher)
{
    DebugPrintf("Hit: 0x%x %s (%d,%d), sys %d, frac %d, launcher 0x%x %s\n", target->guid, ModelName(target), target->x,
                target->y, weapon ? weapon->slot : 0, fraction, launcher ? launcher->guid : NO_LAUNCHER_GUID,
                launcher ? ModelName(launcher) : "<NULL>");
}

void Hit(UnitType* target, WeaponSystemType* weapon, i32 plainDamage, i32 fraction, UnitType* launcher,
         MissileType* missile)
{
    if (!target || target->hitPoints < 1 || (target->flags & (UNIT_DESTROYED | UNIT_INVULNERABLE)))
        return;
    if (messageLog)
        LogHit(target, weapon, fraction, launcher);
    if (IsMineUnit(target))
        return;
    // The alert comes before the invulnerability and zero damage tests, so it is raised even for a
    // hit that costs nothing.
    RaiseAlert(target);
    if (players[target->owner].invulnerable)
        return;
    i32 damage = RawDamage(weapon, plainDamage, target, missile);
    // Zero has to leave here, because ScaleDamage would lift it to 1.
    if (damage == 0)
        return;
    if (messageLog)
        DebugPrintf("Actualdamage %d\n", damage);
    ThrowDebris(target, missile);
    MarkAttacked(target, launcher);
    damage = ScaleDamage(damage, fraction, target, launcher);
    i32 before = target->hitPoints;
    target->framesSinceHit = 0;
    // Stopping at 0 keeps a huge damage from wrapping in the 16-bit field; the -1 of a dead unit
    // is set by Kill.
    target->hitPoints = (i16)(before > damage ? before - damage : 0);
    sidebarEvents |= SIDEBAREVENT_UNITSCHANGED;
    // Has to run before Kill, which may destroy the unit.
    if ((UnitRow(target).flags & UNITFLAG_BRIDGE) && target->hitPoints == 0 && before > 0)
        RemoveBridge(target);
    // React reads the launcher without a test, so a survivor of a hit from nobody does not react.
    if (target->hitPoints < 1)
        Kill(target, damage, before, launcher);
    else if (launcher)
        React(target, launcher);
}
