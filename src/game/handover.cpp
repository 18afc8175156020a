/*
 * Carries the world from the game thread to the window thread through one staging record, guarded
 * by one mutex. SnapshotDisplayState overwrites the staged lists with the live ones, but lets
 * events and chat lines gather until they are taken. PublishDisplayState moves everything staged
 * into the display arrays under the lock. After releasing it, it cuts the copied pointers, sets
 * the selection and shows chat. InitDisplayState must run before either, since it empties both
 * sides and installs the two functions in displayHandOver; ShutdownDisplayState removes them
 * again.
 */
#include "game/handover.h"

#include "ai/defcon.h"
#include "frontend/debrief.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "session/speech.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "world/units.h"

#include "game/dispatch.h"
#include "session/globals.h"
#include "game/gamethread.h"
#include "session/players.h"
#include "game/record.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "ui/message.h"
#include "ui/selection.h"
#include "unitinfo/unittypes.h"
#include "world/orderlist.h"

#include <cstring>
#include <mutex>

// One snapshot in transit between the threads. Each count tells how many entries of its array are
// valid; entries beyond it are left over from earlier snapshots and must not be read.
struct StagedDisplayType {
    UnitType units[MAX_DISPLAY_UNITS];
    u32 hostGuids[MAX_DISPLAY_UNITS]; // 0 for a unit without a host
    i32 unitCount;
    // What NoteOrderListHandOver returned for this snapshot; the publish that takes these unit
    // copies passes it to TakeOrderListHandOver.
    u32 orderListHandOver;
    GlobalEffectType globalEffects[MAX_GLOBAL_EFFECTS];
    i32 globalEffectCount;
    AnimFXType animFX[MAX_ANIM_FX];
    i32 animFXCount;
    MissileType missiles[MAX_MISSILES];
    i32 missileCount;
    // Event bits are OR-ed in by each snapshot and zeroed by the publish, so none is lost when
    // several game frames pass between two drawn ones.
    u32 viewEvents;
    u32 sidebarEvents;
    u32 paused;
    ChatQueueType chat;
    // Travels both ways: filled by the publish while recording, by the snapshot during play-back.
    RecordedViewType recording;
    PlayerType players[MAX_PLAYERS];
    i32 defconFlags[DEFCON_LEVELS];
    DebriefStatsType debriefStats[MAX_PLAYERS];
};

// Guards staged, and also speechHandOver while a snapshot or publish runs.
static std::mutex displayMutex;
static StagedDisplayType staged;
// The host GUIDs of the display copies, taken over with them.
static u32 displayHostGuids[MAX_DISPLAY_UNITS];
// Playback: the recorded view taken at the last publish.
static RecordedViewType playedView;

// Copies whole arrays, so the staged arrays must keep the same dimensions as the live ones. The
// caller holds displayMutex.
static void StagePlayers()
{
    std::memcpy(staged.players, players, sizeof(players));
    std::memcpy(staged.defconFlags, defconFlags, sizeof(defconFlags));
    std::memcpy(staged.debriefStats, debriefStats, sizeof(debriefStats));
}

static void TakeStagedPlayers()
{
    std::memcpy(displayPlayers, staged.players, sizeof(displayPlayers));
    std::memcpy(displayDefconFlags, staged.defconFlags, sizeof(displayDefconFlags));
    std::memcpy(displayDebriefStats, staged.debriefStats, sizeof(displayDebriefStats));
}

void InitDisplayState()
{
    std::lock_guard<std::mutex> lock(displayMutex);
    staged.unitCount = displayUnitCount = 0;
    staged.paused = displayPaused = 0;
    // The live event bits are zeroed too, so that events raised before this start do not reach the
    // new game's display.
    viewEvents = staged.viewEvents = displayViewEvents = 0;
    staged.sidebarEvents = displaySidebarEvents = 0;
    staged.animFXCount = animFXDisplayCount = 0;
    staged.missileCount = missileDisplayCount = 0;
    // -1 marks a speech channel without a request.
    for (i32& request : speechHandOver)
        request = -1;
    ClearChatQueue(&staged.chat);
    ClearChatQueue(&displayChatQueue);
    std::memset(displayChat, 0, CHAT_LINE_SIZE);
    // At frame 0 the last line then counts as shown for exactly CHAT_LINE_HOLD_FRAMES, so the
    // first chat line is not held back.
    chatShownFrame = -CHAT_LINE_HOLD_FRAMES;
    // Passing the players through the staging copy at once gives the display valid player records
    // before the first snapshot.
    StagePlayers();
    TakeStagedPlayers();
    displayHandOver = {SnapshotDisplayState, PublishDisplayState};
}

// The copies point into records the game ends with; none is left behind.
void ShutdownDisplayState()
{
    std::lock_guard<std::mutex> lock(displayMutex);
    staged.unitCount = displayUnitCount = 0;
    staged.viewEvents = displayViewEvents = 0;
    staged.sidebarEvents = displaySidebarEvents = 0;
    staged.globalEffectCount = displayGlobalEffectCount = 0;
    staged.animFXCount = animFXDisplayCount = 0;
    staged.missileCount = missileDisplayCount = 0;
    // These lists point into displayUnits, so they are emptied together with it.
    radarUnitCount = radarStationCount = markedUnitCount = 0;
    displayHandOver = {};
}

static void StageGlobalEffects()
{
    // Zeroed before the null test, so a missing list stages no effects rather than the previous
    // ones. The list is a ring whose head holds no effect: the walk ends on returning to it.
    staged.globalEffectCount = 0;
    if (!globalEffectList)
        return;
    for (GlobalEffectType* effect = globalEffectList->next;
         effect != globalEffectList && staged.globalEffectCount < MAX_GLOBAL_EFFECTS; effect = effect->next)
        staged.globalEffects[staged.globalEffectCount++] = *effect;
}

// The second half of the path speechRequests, speechHandOver, speechPending. A channel with
// nothing new keeps what is already pending; a new request replaces it.
static void TakeSpeechHandOver()
{
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++) {
        if (speechHandOver[channel] == -1)
            continue;
        speechPending[channel] = speechHandOver[channel];
        speechHandOver[channel] = -1;
    }
}

// Units beyond the copy's room are not displayed.
static void StageUnits()
{
    staged.unitCount = 0;
    if (!unitListRoot)
        return;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot && staged.unitCount < MAX_DISPLAY_UNITS;
         unit = unit->next) {
        // The host's GUID is read now, while the pointer can be followed on the game thread; the
        // publish has only the GUID to find the host's copy by.
        staged.hostGuids[staged.unitCount] = unit->host ? unit->host->guid : 0;
        staged.units[staged.unitCount++] = *unit;
    }
}

// For lists that end in null, unlike the unit and effect rings. The head is a placeholder and is
// not copied; records beyond room are left out.
template <typename RecordType>
static i32 CopyLiveList(const RecordType* head, RecordType* copies, i32 room)
{
    i32 count = 0;
    if (!head)
        return 0;
    for (const RecordType* record = head->next; record && count < room; record = record->next)
        copies[count++] = *record;
    return count;
}

// A copy keeps the GUIDs of its launcher and target: the hand-over clears
// the references, and the drawing finds the units' copies by them.
static void KeepMissileUnitGuids(MissileType* copy)
{
    copy->launcherGuid = copy->launcher ? copy->launcher->guid : 0;
    copy->targetGuid = copy->target ? copy->target->guid : 0;
}

void SnapshotDisplayState()
{
    std::lock_guard<std::mutex> lock(displayMutex);
    StageGlobalEffects();
    TakeSpeechHandOver();
    StageUnits();
    // Noted under the same lock as the unit copies, because those copies go on pointing at the
    // factories' order lists after the hand-over.
    staged.orderListHandOver = NoteOrderListHandOver();
    StagePlayers();
    // With bit 1 raised before one snapshot and bit 4 before the next, a publish after both
    // delivers 5.
    staged.viewEvents |= viewEvents;
    viewEvents = 0;
    staged.sidebarEvents |= sidebarEvents;
    sidebarEvents = 0;
    staged.paused = paused;
    MoveChatLines(&staged.chat, &pendingChat, "SnapshotDisplayState");
    staged.animFXCount = CopyLiveList(animFXListHead, staged.animFX, MAX_ANIM_FX);
    staged.missileCount = CopyLiveList(missileListHead, staged.missiles, MAX_MISSILES);
    // Done before the lock is released, while launcher and target still lead to live units; by the
    // time of the publish those units may be gone.
    for (i32 i = 0; i < staged.missileCount; i++)
        KeepMissileUnitGuids(&staged.missiles[i]);
    // While recording, the game thread takes the view that the last publish filled in; during
    // play-back it supplies the view for the next publish.
    if (recordMode == RECORD_RECORD)
        recordedView = staged.recording;
    else if (recordMode == RECORD_PLAYBACK)
        staged.recording = recordedView;
}

// The first half of the speech path. An older request that the game thread has not yet taken
// survives unless the same channel has a new one.
static void HandOverSpeechRequests()
{
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++) {
        if (speechRequests[channel] != -1)
            speechHandOver[channel] = speechRequests[channel];
        speechRequests[channel] = -1;
    }
}

// The caller holds displayMutex. Copies and counts are taken together, so the display arrays all
// belong to the same snapshot.
static void TakeStagedCopies()
{
    if (staged.globalEffectCount)
        std::memcpy(displayGlobalEffects, staged.globalEffects, staged.globalEffectCount * sizeof(GlobalEffectType));
    displayGlobalEffectCount = staged.globalEffectCount;
    HandOverSpeechRequests();
    std::memcpy(displayUnits, staged.units, staged.unitCount * sizeof(UnitType));
    std::memcpy(displayHostGuids, staged.hostGuids, staged.unitCount * sizeof(u32));
    displayUnitCount = staged.unitCount;
    TakeOrderListHandOver(staged.orderListHandOver);
    // Assigned, not OR-ed: a second publish without a snapshot between repeats the units but
    // delivers no event twice.
    displayViewEvents = staged.viewEvents;
    staged.viewEvents = 0;
    displaySidebarEvents = staged.sidebarEvents;
    staged.sidebarEvents = 0;
    displayPaused = staged.paused;
    TakeStagedPlayers();
    MoveChatLines(&displayChatQueue, &staged.chat, "PublishDisplayState");
    std::memcpy(animFXDisplayCopy, staged.animFX, staged.animFXCount * sizeof(AnimFXType));
    animFXDisplayCount = staged.animFXCount;
    std::memcpy(missileDisplayCopy, staged.missiles, staged.missileCount * sizeof(MissileType));
    missileDisplayCount = staged.missileCount;
    // The recorded view is copied out here because ApplyRecordedView reads it after the lock is
    // released.
    if (recordMode == RECORD_RECORD)
        FillViewRecord(&staged.recording);
    else if (recordMode == RECORD_PLAYBACK)
        playedView = staged.recording;
}

// The copies' links and unit pointers lead into the game thread's records:
// cleared, so that display code cannot follow them. A host becomes the
// host's display copy. A factory's order list stays: the menus change its
// counts, and a removed factory's list outlives it (world/orderlist.h).
static void DetachUnitCopy(UnitType* unit, u32 hostGuid)
{
    unit->prev = unit->next = nullptr;
    unit->target = unit->savedTarget = nullptr;
    unit->waypoints = nullptr;
    // The search needs this publish's units and count in place, which is why detaching follows
    // TakeStagedCopies.
    unit->host = hostGuid ? FindDisplayUnit(hostGuid) : nullptr;
}

static void DetachDisplayCopies()
{
    for (i32 i = 0; i < displayUnitCount; i++)
        DetachUnitCopy(&displayUnits[i], displayHostGuids[i]);
    for (i32 i = 0; i < displayGlobalEffectCount; i++)
        displayGlobalEffects[i].prev = displayGlobalEffects[i].next = nullptr;
    for (i32 i = 0; i < animFXDisplayCount; i++)
        animFXDisplayCopy[i].next = nullptr;
    for (i32 i = 0; i < missileDisplayCount; i++) {
        MissileType* missile = &missileDisplayCopy[i];
        missile->next = nullptr;
        missile->launcher = missile->target = nullptr;
    }
}

static void LinkDeckUnit(UnitType* unit)
{
    // The copied pointer still leads to a game-thread unit, so it is cleared before the early
    // return. A deckGuid of 0 means no deck; one that is not found is logged and stays null.
    unit->deckUnit = nullptr;
    if (!unit->deckGuid)
        return;
    unit->deckUnit = FindDisplayUnit(unit->deckGuid);
    if (!unit->deckUnit)
        DebugPrintf("Couldn't find bridge unit for '%s'\n", GetUnitName(unit));
}

// Room is deduced from the array, so the bound always matches it. A full list drops further units
// silently.
template <int Room>
static void AddToList(UnitType* (&list)[Room], i32* count, UnitType* unit)
{
    if (*count < Room)
        list[(*count)++] = unit;
}

// A unit enters at most one list and a destroyed one enters none. The marked list tests selected,
// so the flag must be brought up to date first.
static void ListForMinimap(UnitType* unit)
{
    if (unit->hitPoints <= 0)
        return;
    if (unit->type == UTYPE_MOBRAD || unit->type == UTYPE_SENTIN)
        AddToList(radarUnits, &radarUnitCount, unit);
    else if (unit->type == UTYPE_RADSTAB || unit->type == UTYPE_LISPST)
        AddToList(radarStations, &radarStationCount, unit);
    else if (unit->selected && (unit->type == UTYPE_MOLE || unit->type == UTYPE_CRMISI))
        AddToList(markedUnits, &markedUnitCount, unit);
}

static void RebuildDerivedData()
{
    // The pointers from the last publish lead to slots that have since been refilled, so the lists
    // are built anew.
    radarUnitCount = radarStationCount = markedUnitCount = 0;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (numSelectedUnits)
            unit->selected = (u8)IsUnitSelected(unit->guid);
        LinkDeckUnit(unit);
        ListForMinimap(unit);
    }
}

// Exactly the recorded units are selected.
static void ApplyRecordedView(const RecordedViewType* record)
{
    ApplyViewRecord(record);
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        // Cleared before the search, so a flag copied from the live unit does not survive when the
        // record lacks its GUID.
        unit->selected = 0;
        for (u32 k = 0; k < record->selectionCount; k++)
            if (record->selection[k] == unit->guid)
                unit->selected = 1;
    }
}

// The oldest waiting line, once the last one has been up long enough or
// its message is gone. The peer's text is shown as data, never as a format.
static void ShowChatLine()
{
    std::memset(displayChat, 0, CHAT_LINE_SIZE);
    // Negative when the frame counter is behind the noted frame; the line on screen then does not
    // hold back the next one.
    i32 shownFor = gframecount - chatShownFrame;
    if (MessageShown() && shownFor >= 0 && shownFor < CHAT_LINE_HOLD_FRAMES)
        return;
    if (!PopChatLine(&displayChatQueue, displayChat))
        return;
    // Byte 0 is the sender's player number and the text starts at byte 1.
    u8 sender = displayChat[0];
    // Ends the text even when the line arrived without a terminator.
    displayChat[CHAT_LINE_SIZE - 1] = 0;
    // Player 0 is not a valid sender, and a number past the table would read beyond players. Such
    // a line is already popped and is dropped without starting a new hold.
    if (!sender || sender >= MAX_PLAYERS)
        return;
    chatShownFrame = gframecount;
    ShowMessage("%s :\n%s", players[sender].fullName, (const char*)&displayChat[1]);
    PlaySoundEffect(CHAT_SAMPLE, 0, 100, SOUND_UNPLACED, 0, CHAT_SAMPLE_FREQUENCY);
}

void PublishDisplayState()
{
    {
        // The inner block keeps the lock for the copying alone; the rest works on display data, so
        // a snapshot need not wait for it.
        std::lock_guard<std::mutex> lock(displayMutex);
        TakeStagedCopies();
    }
    // Comes before the selection and list steps, so that these work on copies already cut off from
    // the live lists.
    DetachDisplayCopies();
    if (recordMode == RECORD_PLAYBACK && interfaceShown)
        ApplyRecordedView(&playedView);
    if (recordMode != RECORD_PLAYBACK)
        RebuildDerivedData();
    ShowChatLine();
}
