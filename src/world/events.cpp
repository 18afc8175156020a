/*
 * Carries out the actions of scripted mission events. ExecuteEvent picks the action by its method
 * number and passes on as many of the five arguments as that action takes. Flags and timers go
 * into the mission's arrays, forces and special effects become global effects, and mail and voice
 * messages are looked up by campaign mission and side. Requests that do not fit, such as a bad
 * index or a missing unit, are dropped, mostly with a debug line. SpecialDelivery stands apart
 * from the events and moves named units next to a given one through DeliverNamedUnit.
 */
#include "world/events.h"

#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/mailbox.h"
#include "session/players.h"
#include "session/speech.h"
#include "world/effectlist.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/sfxindex.h"
#include "platform/streamsample.h"
#include "platform/trig.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/mission.h"
#include "world/units.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

enum : i32 {
    CAMPAIGN_MAIL_MISSIONS = 15,
    // Offset of the machine half of mailBases, equal to the number of human missions before it.
    MACHINE_MAIL_ROW = 15,
    SKIPPED_MAIL_MISSION = 2,
    SKIPPED_MAIL = 5,
    HUMAN_MAIL_SPEECH = 136,
    MACHINE_MAIL_SPEECH = 137,
    MAIL_SPEECH_CHANNEL = 2,
    // The same value as GLOBAL_EFFECT_REINFORCEMENTS in world/effectlist.h; the two must stay
    // equal.
    REINFORCEMENTS_EFFECT = 8,
    DEFAULT_SPOT_OFFSET = 1000,
    DELIVERY_MISSION = 4,
    MAIL_FIELD_SIZE = 128,
    MAIL_TEXT_SIZE = 4096,
    VOICE_MAIL_NAME_SIZE = 32,
};

// The first game text of each campaign mission's mail: human missions 1 to
// 15, then machine missions 1 to 15.
static const i32 mailBases[2 * CAMPAIGN_MAIL_MISSIONS] = {
    421, 426, 433, 440, 448, 454, 464, 473, 482, 486, 495, 503, 515, 525, 534,
    537, 541, 547, 552, 558, 565, 568, 572, 576, 581, 585, 591, 596, 599, 606,
};

// Guards both missionFlags and missionTimers; action is the caller's name for the debug line.
static int IsMissionIndex(i32 n, const char* action)
{
    if (n >= 0 && n < MISSION_FLAG_COUNT)
        return 1;
    DebugPrintf("%s: Index %d is outside the eight the mission keeps\n", action, n);
    return 0;
}

void eventSetFlag(i32 n, i32 value)
{
    DebugPrintf("##EVENT: eventSetFlag(%d,%d)\n", n, value);
    if (IsMissionIndex(n, "eventSetFlag"))
        missionFlags[n] = value;
}

void eventSetTimer(i32 n, i32 delay)
{
    DebugPrintf("##EVENT: eventSetTimer(%d,%d)\n", n, delay);
    if (!IsMissionIndex(n, "eventSetTimer"))
        return;
    // A delay past the frame counter's range never runs out.
    i64 frame = (i64)gframecount + delay;
    // The timer holds the frame at which it runs out, not the delay: at frame 1000 a delay of 300
    // stores 1300. The 64-bit sum is clamped at both ends so that a huge delay cannot wrap into
    // the past.
    missionTimers[n] = frame > INT32_MAX ? INT32_MAX : frame < INT32_MIN ? INT32_MIN : (i32)frame;
}

void eventSetAllegiance(u32 guid, i32 owner)
{
    DebugPrintf("##EVENT: eventSetAllegiance(%d,%d)\n", (i32)guid, owner);
    // Checked before the cast to u8 below, which would turn an owner of 256 into player 0.
    if (owner < 0 || owner >= MAX_PLAYERS) {
        DebugPrintf("eventSetAllegiance: Owner %d is not a player\n", owner);
        return;
    }
    UnitType* unit = FindUnitByGuid(guid);
    if (unit)
        unit->owner = (u8)owner;
}

void eventSendForces(i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    DebugPrintf("##EVENT: eventSendForces(%d,%d,%d,%d,%d)\n", a1, a2, a3, a4, a5);
    // AddGlobalEffect refuses the call when a1 is not a player or the list is full; the result is
    // not looked at, so the event then does nothing.
    AddGlobalEffect(REINFORCEMENTS_EFFECT, a1, a2, a3, a4, a5);
}

static u8 LocalSide()
{
    // Counts as human while there is no local player record.
    return localPlayerRecord ? localPlayerRecord->hardwareType : (u8)SIDE_HUMAN;
}

// Copies the text up to its first stop character after the skipped ones
// (or up to its end) into a field of MAIL_FIELD_SIZE bytes; returns where
// the copy stopped.
static const char* TakeField(const char* from, std::size_t skipped, char* field, int (*isStop)(char))
{
    std::size_t length = 0;
    // The first skipped characters are not tested as stops, but the end of the text still ends the
    // field.
    while (from[length] && (length < skipped || !isStop(from[length])))
        length++;
    std::size_t kept = length < MAIL_FIELD_SIZE - 1 ? length : MAIL_FIELD_SIZE - 1;
    std::memcpy(field, from, kept);
    field[kept] = 0;
    // Counts the full length and not the shortened copy, so an overlong field loses its tail while
    // the parsing still goes on at the right separator.
    return from + length;
}

static int IsLineBreak(char c)
{
    // The cast keeps characters from 128 up from counting as negative, and so as breaks. The
    // terminating zero does count as a break, which is why SplitMail tests for the end of the text
    // separately.
    return (unsigned char)c < 32;
}

static int EndsName(char c)
{
    return c == ':' || IsLineBreak(c);
}

// The three fields are copies, but body points into the text given to SplitMail and lasts no
// longer than that text.
struct MailPartsType {
    char sender[MAIL_FIELD_SIZE];
    char recipient[MAIL_FIELD_SIZE];
    char subject[MAIL_FIELD_SIZE];
    const char* body;
};

// "sender:recipient:subject", line breaks, then the body. The sender's
// first character never ends it; a part the text lacks is empty.
static void SplitMail(const char* text, MailPartsType* mail)
{
    // "HQ:Alpha:Move out", two line breaks and "Go" give sender "HQ", recipient "Alpha", subject
    // "Move out" and body "Go". The subject ends only at a line break, so it may hold colons
    // itself.
    const char* at = TakeField(text, 1, mail->sender, EndsName);
    // Emptied first, because a text without the colons skips the calls that would fill them.
    mail->recipient[0] = mail->subject[0] = 0;
    if (*at == ':')
        at = TakeField(at + 1, 0, mail->recipient, EndsName);
    if (*at == ':')
        at = TakeField(at + 1, 0, mail->subject, IsLineBreak);
    while (*at && IsLineBreak(*at))
        at++;
    mail->body = at;
}

static i32 MailBase(u8 side, i32 mission)
{
    if (mission < 1 || mission > CAMPAIGN_MAIL_MISSIONS)
        return -1;
    // Missions count from 1: human mission 2 reads entry 1, which is 426, and machine mission 2
    // reads entry 2 + 15 - 1 = 16, which is 541.
    return mailBases[side == SIDE_MACHINE ? mission + MACHINE_MAIL_ROW - 1 : mission - 1];
}

void eventSendMail(i32 n)
{
    i32 mission = gameSave.currLevel;
    u8 side = LocalSide();
    DebugPrintf("##EVENT: eventSendMail(%d:%d)\n", mission, n);
    // This one mail of the machine campaign is left out on purpose, before the text lookup.
    if (side == SIDE_MACHINE && mission == SKIPPED_MAIL_MISSION && n == SKIPPED_MAIL)
        return;
    i32 base = MailBase(side, mission);
    if (base < 0) {
        DebugPrintf("eventSendMail: Mission %d of the campaign has no mail\n", mission);
        return;
    }
    // Mails count from 0 within a mission, so mail 2 of human mission 3 is text 433 + 2 = 435. The
    // sum is 64-bit so that a wild n fails the range test instead of overflowing. Nothing checks
    // that n stays within the mission's own texts.
    i64 number = (i64)base + n;
    if (number < 0 || number >= GAMETEXT_COUNT) {
        DebugPrintf("eventSendMail: Mail %d of mission %d is not in the game text\n", n, mission);
        return;
    }
    const char* text = GameTextOf((i32)number);
    DebugPrintf("Sending '%s'...\n", text);
    MailPartsType mail;
    SplitMail(text, &mail);
    char composed[MAIL_TEXT_SIZE];
    // A mail longer than the buffer is cut off but still ends in a zero.
    std::snprintf(composed, sizeof(composed), "%s : %s\n%s : %s\n%s : %s\n\n%s", GameTextOf(TEXTSTR_EMSUB1),
                  mail.sender, GameTextOf(TEXTSTR_EMSUB2), mail.recipient, GameTextOf(TEXTSTR_EMSUB3), mail.subject,
                  mail.body);
    AddEMail(mail.sender, mail.recipient, mail.subject, composed);
    if (!IsComputerGame())
        return;
    // Replaces whatever was pending on this speech channel.
    speechPending[MAIL_SPEECH_CHANNEL] = side == SIDE_MACHINE ? MACHINE_MAIL_SPEECH : HUMAN_MAIL_SPEECH;
    lastAlertX = lastAlertY = -1;
}

static StreamingSampleType* FindFreeVoiceMailSlot(i32* slot)
{
    // The index goes back through slot for the debug line; it equals VOICE_MAIL_SLOTS when no
    // stream is free.
    for (*slot = 0; *slot < VOICE_MAIL_SLOTS; (*slot)++)
        if (!IsStreamingSamplePlaying(&level.voiceMail[*slot]))
            return &level.voiceMail[*slot];
    return nullptr;
}

void eventPlayMsg(i32 n)
{
    char name[VOICE_MAIL_NAME_SIZE];
    // With a human player 1, mission 3 and n 0 this gives "Vm_h03_01.wav". The files count from 1
    // while n counts from 0, and n is widened so that adding 1 cannot overflow.
    std::snprintf(name, sizeof(name), "Vm_%c%02d_%02lld.wav", players[1].hardwareType == SIDE_MACHINE ? 'q' : 'h',
                  gameSave.currLevel, (long long)n + 1);
    DebugPrintf("##EVENT: eventPlayMsg(%d) '%s'\n", n, name);
    if (!level.voiceMailSamples)
        return;
    i32 slot;
    StreamingSampleType* stream = FindFreeVoiceMailSlot(&slot);
    if (!stream) {
        DebugPrintf("** eventPlayMsg: Could not find a free slot for voicemail!\n");
        return;
    }
    DebugPrintf("eventPlayMsg: Playing voice-mail in slot #%d...\n", slot);
    SfxIndexEntryType* entry = FindSampleIndexEntry(name, level.voiceMailSamples);
    if (!entry)
        return;
    StopStreamingSample(stream); // what an ended message still holds
    StartStreamingSample(entry, stream, 0);
}

// One scripted effect of the campaign: the effect kind with the GUIDs of
// up to two named units as its arguments (0 for the arguments when none is
// named); kind 0 makes the named unit destructible instead.
struct SpecialEffectType {
    u8 side, mission, n, kind;
    const char* names[2];
};

// Looked up by the first three fields, side, mission and n. The first match wins, so a second row
// with the same three would never be reached. Different rows may start the same kind, as the two
// with kind 18 do.
static const SpecialEffectType specialEffects[] = {
    {0, 4, 0, 9, {"GetAway", nullptr}},
    {0, 4, 1, 10, {}},
    {0, 7, 0, 11, {}},
    {0, 11, 0, 12, {}},
    {0, 13, 0, 13, {"RocketSilo", nullptr}},
    {0, 14, 0, 14, {}},
    {0, 14, 1, 15, {}},
    {0, 15, 0, 16, {"Door01", "Door02"}},
    {1, 2, 0, 17, {"NuclearTarget", nullptr}},
    {1, 5, 0, 18, {}},
    {1, 5, 2, 18, {}},
    {1, 5, 1, 19, {}},
    {1, 6, 0, 20, {"Bunker1", nullptr}},
    {1, 6, 1, 21, {"Bunker2", nullptr}},
    {1, 6, 2, 22, {"Bunker3", nullptr}},
    {1, 6, 3, 23, {"Bunker4", nullptr}},
    {1, 6, 4, 24, {"Bunker6", nullptr}},
    {1, 6, 5, 25, {"Bunker7", nullptr}},
    {1, 6, 6, 26, {"Bunker8", nullptr}},
    {1, 12, 0, 27, {}},
    {1, 12, 1, 28, {}},
    {1, 12, 2, 29, {"Primary5", nullptr}},
    {1, 14, 0, 0, {"Bridge1", nullptr}},
    {1, 15, 0, 30, {"HumanBase", nullptr}},
};

static const SpecialEffectType* FindSpecialEffect(u8 side, i32 mission, i32 n)
{
    for (const SpecialEffectType& effect : specialEffects)
        if (effect.side == side && effect.mission == mission && effect.n == n)
            return &effect;
    return nullptr;
}

// The GUIDs of the effect's named units; 0 when one of them is missing.
static int FindEffectUnits(const SpecialEffectType* effect, u32 guids[2])
{
    for (int i = 0; i < 2; i++) {
        // An unnamed slot gives 0 and passes, so a row without names succeeds with both GUIDs 0.
        // The second GUID is not set when the first unit is missing, so use guids only after a 1.
        guids[i] = effect->names[i] ? FindNamedUnitGuid(effect->names[i]) : 0;
        if (effect->names[i] && !FindUnitByGuid(guids[i])) {
            DebugPrintf("eventSpecial: The unit '%s' is missing\n", effect->names[i]);
            return 0;
        }
    }
    return 1;
}

void eventSpecial(i32 n)
{
    u8 side = players[1].hardwareType;
    i32 mission = gameSave.currLevel;
    DebugPrintf("eventSpecial(%d : %d : %d)...\n", side, mission, n);
    const SpecialEffectType* effect = FindSpecialEffect(side, mission, n);
    u32 guids[2];
    if (!effect || !FindEffectUnits(effect, guids))
        return;
    // As kind 0 is taken for the destructible case, the table cannot start GLOBAL_EFFECT_PAIR. A
    // row with kind 0 must name its first unit, since FindEffectUnits has then proved that the
    // lookup below finds it.
    if (effect->kind)
        AddGlobalEffect(effect->kind, (i32)guids[0], (i32)guids[1]);
    else
        FindUnitByGuid(guids[0])->flags &= ~UNIT_INVULNERABLE;
}

void ExecuteEvent(u32 method, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    switch (method) {
    case EVENT_SET_FLAG:
        eventSetFlag(a1, 1);
        break;
    case EVENT_CLEAR_FLAG:
        eventSetFlag(a1, 0);
        break;
    case EVENT_SEND_MAIL:
        // Mail and voice messages are shown only to the player they are addressed to; the other
        // actions run whoever the local player is.
        if (localPlayer == a1)
            eventSendMail(a2);
        break;
    case EVENT_PLAY_MESSAGE:
        if (localPlayer == a1)
            eventPlayMsg(a2);
        break;
    case EVENT_SEND_FORCES:
        eventSendForces(a1, a2, a3, a4, a5);
        break;
    case EVENT_SET_TIMER:
        eventSetTimer(a1, a2);
        break;
    case EVENT_SPECIAL:
        eventSpecial(a1);
        break;
    case EVENT_SET_ALLEGIANCE:
        eventSetAllegiance((u32)a1, a2);
        break;
    default:
        DebugPrintf("UNKNOWN EVENT\n");
    }
}

void SpecialDelivery(i32 flag, UnitType* unit)
{
    // The delivery belongs to one mission of the human campaign and is made for flag 0 alone.
    if (players[1].hardwareType != SIDE_HUMAN || gameSave.currLevel != DELIVERY_MISSION || flag != 0)
        return;
    DeliverNamedUnit("Brannoc", unit);
    for (const char* hacker : {"Hacker01", "Hacker02"}) {
        UnitType* delivered = DeliverNamedUnit(hacker, unit);
        // The disguise goes on after the move, and only for a hacker who was found.
        if (delivered)
            delivered->flags |= UNIT_INDISGUISE;
    }
}

// Quarter degrees, negated and counted from the y axis, of the direction
// (dx, dy); not wrapped into one turn.
static i32 DeliveryHeading(i32 dx, i32 dy)
{
    double degrees = TrigAtan2((double)dy, (double)dx) * (180.0 / TRIG_PI);
    // Straight along y, dx 0 and dy 1000, is 90 degrees and gives heading 0; dx 1000 and dy 0 is 0
    // degrees and gives 360, a quarter turn. The cast drops fractions, so headings come in steps
    // of 4.
    return -4 * (i32)(degrees - 90.0);
}

UnitType* DeliverNamedUnit(const char* name, UnitType* unit)
{
    u32 guid = FindNamedUnitGuid(name);
    UnitType* delivered = guid ? FindUnitByGuid(guid) : nullptr;
    if (!delivered)
        return nullptr;
    i32 x, y, z;
    // The search uses the type of the unit being delivered, not that of the unit it is brought to.
    if (!FindSpotNearPoint(unit->x, unit->y, delivered->type, &x, &y, &z, 0.0f)) {
        DebugPrintf("** COULD NOT FIND SPOT FOR SPECIAL DELIVERY - USING DEFAULT **\n");
        x = unit->x - DEFAULT_SPOT_OFFSET;
        y = unit->y;
        // The default spot needs its own height, as the failed search gave no usable z.
        z = GetTerrainHeight(&level, x, y);
    }
    delivered->x = x, delivered->y = y, delivered->z = z;
    delivered->speed = 0;
    delivered->owner = unit->owner;
    // The direction runs from the receiving unit to the new spot, so the delivered unit faces away
    // from it.
    delivered->heading = DeliveryHeading(x - unit->x, y - unit->y);
    // Clearing these makes it an ordinary unit again: it can be damaged, and is no longer hidden
    // or under automatic control.
    delivered->flags &= ~(UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN);
    return delivered;
}
