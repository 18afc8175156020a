/*
 * Saves and restores the effect animations, their emitters, the missiles and the global effects,
 * each kind in a section of its own. The animations and emitters are lists closed by an end byte,
 * while the missiles and global effects start with a count. Loading goes through the creating
 * functions where it can and then puts back the fields they do not take from the file. Missiles
 * name units by GUID and weapon systems by unit type and slot, so both must be in place before the
 * missiles are loaded.
 */
#include "session/players.h"
#include "game/savesections.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/units.h"

enum : u32 {
    ANIMFXS_VERSION = 1,
    ANIMFXGENERATORS_VERSION = 1,
    MISSILES_VERSION = 1,
    SPECIALEVENTS_VERSION = 1,
    ANIMFX_EFFECTS = 22,
    // Stands where the next record's first byte would be. It cannot be mistaken for one, as
    // effects stay below 22 and generator kinds at 0 or 1.
    LIST_END = 255,
    // Nine words (36), three u16 (6), two GUIDs (8), two weapon system bytes, six words (24), six
    // bytes and two u16 (4) make 86.
    MISSILE_SIZE = 86,
    NO_WEAPON_SYSTEM = 255,
    FIRST_GLOBAL_FX_SLOT = 6,
    LAST_GENERATOR_KIND = 1,
    // The kind byte and the sum of globalEffectBlocks; a change to that table has to be carried
    // over here.
    GLOBAL_EFFECT_SIZE = 1 + 1056,
};

// The global effect's data words are written as these prefixes (bytes) in turn;
// the reader keeps the last, whole one.
static const u32 globalEffectBlocks[] = {8, 12, 8, 8, 8, 28, 8, 44, 40, 8, 84, 96, 8, 4, 188, 72, 8, 80, 12, 4, 328};

// Walks a list that ends in null, unlike the emitters' ring. The effect must come first in the
// record, because the reader tests that byte for LIST_END.
void Save_AnimFXs(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_ANIMFXS, ANIMFXS_VERSION, file);
    for (AnimFXType* fx = animFXListHead ? animFXListHead->next : nullptr; fx; fx = fx->next) {
        WriteSaveU8(file, fx->effect);
        WriteSaveU8(file, fx->loops);
        WriteSaveU8(file, fx->frame);
        WriteSaveU8(file, fx->tick);
        for (i32 word : {fx->x, fx->y, fx->z, fx->vx, fx->vy, fx->vz})
            WriteSaveU32(file, (u32)word);
        // Signed bytes go out as their bit pattern and are cast back on loading: -1 is stored as
        // 255 and read as -1 again.
        WriteSaveU8(file, (u8)fx->frameRate);
        WriteSaveU8(file, (u8)fx->widthGrowth);
        WriteSaveU8(file, (u8)fx->heightGrowth);
        WriteSaveU8(file, fx->flags);
        WriteSaveU16(file, fx->rotation);
        WriteSaveU32(file, (u32)fx->width);
        WriteSaveU32(file, (u32)fx->height);
    }
    WriteSaveU8(file, LIST_END);
    EndSaveSection(position, file);
}

// Fails the file for an effect outside 0 to 21; reader is the loader's name for the message.
static int IsAnimFXEffect(SaveReaderType* file, u32 effect, const char* reader)
{
    if (effect < ANIMFX_EFFECTS)
        return 1;
    FailSaveRead(file, "%s: Bad effect %u\n", reader, effect);
    return 0;
}

// Reads a record whole before judging it or starting the animation, which keeps the next record
// aligned even if this one is skipped. Animations already running are not cleared here.
int Load_AnimFXs(SaveReaderType* file, u32 version)
{
    (void)version;
    for (i32 read = 0;; read++) {
        u8 effect = ReadSaveU8(file);
        if (file->failed || effect == LIST_END)
            break;
        // Tested after the end byte, so exactly MAX_ANIM_FX records followed by LIST_END are
        // accepted. Records that start no animation count as well.
        if (read >= MAX_ANIM_FX) {
            FailSaveRead(file, "Load_AnimFXs: More than %d effect animations\n", MAX_ANIM_FX);
            break;
        }
        // Declarators are evaluated from left to right, so the reads follow the file. As arguments
        // of one call their order would be unspecified.
        u8 loops = ReadSaveU8(file), frame = ReadSaveU8(file), tick = ReadSaveU8(file);
        i32 words[6];
        for (i32& word : words)
            word = ReadSaveI32(file);
        i8 frameRate = (i8)ReadSaveU8(file), widthGrowth = (i8)ReadSaveU8(file), heightGrowth = (i8)ReadSaveU8(file);
        u8 flags = ReadSaveU8(file);
        u16 rotation = ReadSaveU16(file);
        i32 width = ReadSaveI32(file), height = ReadSaveI32(file);
        if (file->failed || !IsAnimFXEffect(file, effect, "Load_AnimFXs"))
            break;
        AnimFXType* fx = StartAnimFX(effect, words[0], words[1], words[2], words[3], words[4], words[5], width, height,
                                     widthGrowth, heightGrowth, loops, frameRate, flags);
        // No animation for this record is not an error: it is dropped and the load goes on.
        if (!fx)
            continue;
        // A started animation has its own starting state; these lines put it back to the point it
        // had reached when saved.
        fx->frame = frame;
        fx->tick = tick;
        fx->flags = flags;
        fx->rotation = rotation;
    }
    return !file->failed;
}

// The emitters form a ring, so the walk ends on coming back to the head. The order of the bytes
// and words below is what the loader's indexes refer to.
void Save_AnimFXGenerators(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_ANIMFXGENERATORS, ANIMFXGENERATORS_VERSION, file);
    AnimFXGeneratorType* head = animFXGeneratorHead;
    for (AnimFXGeneratorType* emitter = head ? head->next : nullptr; emitter && emitter != head;
         emitter = emitter->next) {
        for (u8 byte :
             {emitter->kind, emitter->effect, emitter->loops, emitter->frameRate, emitter->flags, emitter->randomX,
              emitter->randomY, emitter->randomZ, emitter->widthGrowth, emitter->heightGrowth})
            WriteSaveU8(file, byte);
        for (i32 word : {emitter->x, emitter->y, emitter->z, emitter->vx, emitter->vy, emitter->vz, emitter->emitVX,
                         emitter->emitVY, emitter->emitVZ, emitter->width, emitter->height})
            WriteSaveU32(file, (u32)word);
        WriteSaveU16(file, (u16)emitter->count);
        WriteSaveU16(file, emitter->interval);
        WriteSaveU16(file, emitter->elapsed);
    }
    WriteSaveU8(file, LIST_END);
    EndSaveSection(position, file);
}

// The emitter's count is restored as saved, like its effect and elapsed
// frames, rather than raised by one as a new emitter's is.
int Load_AnimFXGenerators(SaveReaderType* file, u32 version)
{
    (void)version;
    for (;;) {
        u8 kind = ReadSaveU8(file);
        if (file->failed || kind == LIST_END)
            break;
        // Holds the effect in 0, loops 1, frame rate 2, flags 3, the random ranges 4 to 6 and the
        // growths 7 and 8. The kind was read before them.
        u8 bytes[9];
        ReadSaveBytes(file, bytes, sizeof(bytes));
        // Position in 0 to 2, velocity 3 to 5, emitted velocity 6 to 8, then width and height.
        i32 words[11];
        for (i32& word : words)
            word = ReadSaveI32(file);
        i16 count = (i16)ReadSaveU16(file);
        u16 interval = ReadSaveU16(file), elapsed = ReadSaveU16(file);
        if (file->failed || !IsAnimFXEffect(file, bytes[0], "Load_AnimFXGenerators"))
            break;
        if (kind > LAST_GENERATOR_KIND) {
            FailSaveRead(file, "Load_AnimFXGenerators: Bad generator kind %u\n", kind);
            break;
        }
        AnimFXGeneratorType* emitter = AddAnimFXGenerator(
            kind, words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7], words[8], words[9],
            words[10], bytes[7], bytes[8], bytes[1], bytes[2], bytes[3], count, interval, bytes[4], bytes[5], bytes[6]);
        if (!emitter) {
            FailSaveRead(file, "Load_AnimFXGenerators: Out of memory\n");
            break;
        }
        // The effect is not among the arguments above, so without this line the emitter would not
        // get its saved one.
        emitter->effect = bytes[0];
        emitter->count = count;
        emitter->elapsed = elapsed;
    }
    return !file->failed;
}

// A missile without a weapon system gets 255 in both bytes.
static void SaveWeaponSystemBytes(SaveWriterType* file, const WeaponSystemType* system)
{
    WriteSaveU8(file, system ? (u32)system->unitType : (u32)NO_WEAPON_SYSTEM);
    WriteSaveU8(file, system ? (u32)system->slot : (u32)NO_WEAPON_SYSTEM);
}

// missileCount must equal the length of the list, since the loader reads exactly that many records
// and no end byte follows.
void Save_Missiles(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_MISSILES, MISSILES_VERSION, file);
    WriteSaveU32(file, missileListHead ? (u32)missileCount : 0);
    for (MissileType* missile = missileListHead ? missileListHead->next : nullptr; missile; missile = missile->next) {
        for (i32 word : {missile->x, missile->y, missile->z, missile->vx, missile->vy, missile->vz, missile->pitch,
                         missile->roll, missile->heading})
            WriteSaveU32(file, (u32)word);
        WriteSaveU16(file, (u16)missile->timer);
        WriteSaveU16(file, missile->maxFlight);
        WriteSaveU16(file, (u16)missile->arcSpeed);
        WriteSaveU32(file, missile->launcher ? missile->launcher->guid : 0);
        WriteSaveU32(file, missile->target ? missile->target->guid : 0);
        SaveWeaponSystemBytes(file, missile->weaponSystem);
        // The speed goes out twice. LoadMissile skips this first word and keeps the second, so
        // both are needed for the record to keep its 86 bytes.
        WriteSaveU32(file, (u32)missile->speed);
        for (i32 word :
             {missile->speed, missile->arcPhaseStep, missile->arcBaseZ, missile->arcBaseStep, missile->arcHeight})
            WriteSaveU32(file, (u32)word);
        for (u8 byte : {missile->salvoIndex, missile->flags, missile->lightRadius, missile->lightRed,
                        missile->lightGreen, missile->lightBlue})
            WriteSaveU8(file, byte);
        WriteSaveU16(file, missile->life);
        WriteSaveU16(file, (u16)missile->hitPoints);
    }
    EndSaveSection(position, file);
}

// Slots 0 to 5 of a unit type; 6, 7 and 8 the first three effect systems,
// any other slot the fourth. Null, with the file failed, for a unit-type
// slot that holds no system.
static WeaponSystemType* FindSavedWeaponSystem(SaveReaderType* file, u8 unitType, u8 slot)
{
    if (slot >= FIRST_GLOBAL_FX_SLOT) {
        u32 index = slot - FIRST_GLOBAL_FX_SLOT;
        // Slot 7 gives index 1. Slot 255, written for a missile without a system, gives 249 and is
        // held to the last entry.
        return globalFXSystems[index < GLOBAL_FX_SYSTEMS - 1 ? index : GLOBAL_FX_SYSTEMS - 1];
    }
    // The unit type is checked before it indexes unitInfo; the slot is below 6 here.
    WeaponSystemType* system = unitType < UNIT_TYPE_COUNT ? unitInfo[unitType].weaponSystems[slot] : nullptr;
    if (!system)
        FailSaveRead(file, "Load_Missiles: No weapon system in slot %u of unit type %u\n", slot, unitType);
    return system;
}

// GUID 0 was written for "no unit" and is not looked up.
static UnitType* FindSavedUnit(u32 guid)
{
    return guid ? FindUnitByGuid(guid) : nullptr;
}

// Reads the record into a local missile, creates a real one from it and then copies the local over
// that. The whole record is consumed before anything can be refused, so the next missile starts at
// the right byte.
static void LoadMissile(SaveReaderType* file)
{
    MissileType saved = {};
    i32* words[] = {&saved.x,  &saved.y,     &saved.z,    &saved.vx,     &saved.vy,
                    &saved.vz, &saved.pitch, &saved.roll, &saved.heading};
    for (i32* word : words)
        *word = ReadSaveI32(file);
    saved.timer = (i16)ReadSaveU16(file);
    saved.maxFlight = ReadSaveU16(file);
    saved.arcSpeed = (i16)ReadSaveU16(file);
    u32 launcherGuid = ReadSaveU32(file), targetGuid = ReadSaveU32(file);
    u8 unitType = ReadSaveU8(file), slot = ReadSaveU8(file);
    // The first of the two copies of the speed.
    ReadSaveU32(file);
    i32* more[] = {&saved.speed, &saved.arcPhaseStep, &saved.arcBaseZ, &saved.arcBaseStep, &saved.arcHeight};
    for (i32* word : more)
        *word = ReadSaveI32(file);
    u8* bytes[] = {&saved.salvoIndex, &saved.flags,      &saved.lightRadius,
                   &saved.lightRed,   &saved.lightGreen, &saved.lightBlue};
    for (u8* byte : bytes)
        *byte = ReadSaveU8(file);
    saved.life = ReadSaveU16(file);
    saved.hitPoints = (i16)ReadSaveU16(file);
    WeaponSystemType* system = file->failed ? nullptr : FindSavedWeaponSystem(file, unitType, slot);
    if (file->failed)
        return;
    MissileType* missile = CreateMissile(saved.x, saved.y, saved.z, FindSavedUnit(launcherGuid),
                                         FindSavedUnit(targetGuid), system);
    // Only logged: the file is not failed and the remaining missiles are still loaded.
    if (!missile) {
        DebugPrintf("Load_Missiles: Could not create a missile of slot %u of unit type %u\n", slot, unitType);
        return;
    }
    // The pointers and list links of the created missile are taken over first, or the copy below
    // would cut it out of the list. A field neither read nor taken over here ends up 0, so a new
    // field of MissileType needs a line of its own.
    saved.launcher = missile->launcher, saved.target = missile->target, saved.weaponSystem = missile->weaponSystem;
    saved.next = missile->next, saved.prev = missile->prev;
    *missile = saved;
}

// Empties the pool before the count is read, so the old missiles are gone even if the section
// turns out bad.
int Load_Missiles(SaveReaderType* file, u32 version)
{
    (void)version;
    ClearMissilePool();
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, MISSILE_SIZE, MAX_MISSILES, "missiles"))
        return 0;
    for (u32 i = 0; i < count && !file->failed; i++)
        LoadMissile(file);
    return !file->failed;
}

// Starts again at data[0] for every block, so the first block writes words 0 and 1, the second
// words 0 to 2, and so on.
static void WriteEffectWords(SaveWriterType* file, const GlobalEffectType* effect)
{
    WriteSaveU8(file, (u8)effect->kind);
    for (u32 size : globalEffectBlocks)
        for (u32 word = 0; word < size / 4; word++)
            WriteSaveU32(file, (u32)effect->data[word]);
}

void Save_SpecialEvents(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_SPECIALEVENTS, SPECIALEVENTS_VERSION, file);
    GlobalEffectType* head = globalEffectList;
    // Counted from the ring itself and not taken from globalEffectCount, so it agrees with the
    // loop below.
    WriteSaveU32(file, CountRing(head));
    for (GlobalEffectType* effect = head ? head->next : nullptr; effect && effect != head; effect = effect->next)
        WriteEffectWords(file, effect);
    WriteSaveBytes(file, playerEffectCounts, sizeof(playerEffectCounts));
    EndSaveSection(position, file);
}

// Links the effect before its contents are read, and therefore zeroes it first. Adding at the tail
// keeps the order of the file, and globalEffectCount is raised along with the list.
static GlobalEffectType* AppendGlobalEffect()
{
    GlobalEffectType* effect = (GlobalEffectType*)AllocMem(sizeof(GlobalEffectType), "Global effect", __FILE__,
                                                           __LINE__);
    if (!effect)
        return nullptr;
    std::memset(effect, 0, sizeof(GlobalEffectType));
    LinkAtTail(globalEffectList, effect);
    globalEffectCount++;
    return effect;
}

// The words that index the player tables must name players.
static int HasPlayerWords(const GlobalEffectType* effect)
{
    auto isPlayer = [](i32 n) { return n >= 0 && n < MAX_PLAYERS; };
    // Two players share the first word, one in each of the low bytes: 0x0201 names players 1 and
    // 2.
    if (effect->kind == GLOBAL_EFFECT_PAIR)
        return isPlayer(effect->data[0] & 0xFF) && isPlayer((effect->data[0] >> 8) & 0xFF);
    if (effect->kind == GLOBAL_EFFECT_REINFORCEMENTS)
        return isPlayer(effect->data[0]);
    return 1;
}

// Later blocks overwrite the words of earlier ones, so the last block decides what remains. Kind
// and players are checked once everything is read.
static int ReadEffectWords(SaveReaderType* file, GlobalEffectType* effect)
{
    effect->kind = ReadSaveU8(file);
    for (u32 size : globalEffectBlocks)
        for (u32 word = 0; word < size / 4; word++)
            effect->data[word] = (i32)ReadSaveU32(file);
    if (file->failed)
        return 0;
    if (effect->kind > GLOBAL_EFFECT_LAST_KIND) {
        FailSaveRead(file, "Load_SpecialEvents: Bad effect kind %u\n", effect->kind);
        return 0;
    }
    if (!HasPlayerWords(effect)) {
        FailSaveRead(file, "Load_SpecialEvents: Effect of kind %u names no player (%d)\n", effect->kind,
                     effect->data[0]);
        return 0;
    }
    return 1;
}

int Load_SpecialEvents(SaveReaderType* file, u32 version)
{
    (void)version;
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, GLOBAL_EFFECT_SIZE, MAX_GLOBAL_EFFECTS, "global effects"))
        return 0;
    // A missing list matters only if there is something to link; with a count of 0 the player
    // counts are still read.
    if (count && !globalEffectList) {
        FailSaveRead(file, "Load_SpecialEvents: No global effect list\n");
        return 0;
    }
    for (u32 i = 0; i < count; i++) {
        GlobalEffectType* effect = AppendGlobalEffect();
        if (!effect) {
            FailSaveRead(file, "Load_SpecialEvents: Out of memory for effect %u\n", i);
            return 0;
        }
        if (!ReadEffectWords(file, effect))
            return 0;
    }
    ReadSaveBytes(file, playerEffectCounts, sizeof(playerEffectCounts));
    return !file->failed;
}
