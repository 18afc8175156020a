/*
 * Picks the sample a unit answers with when it is ordered or selected, from its type, its GUID and
 * the frame count, and leaves the number in a speech channel. Only units of the local player
 * answer, and an answer also moves the last alert position to the unit. Order replies are held to
 * one per ORDER_REPLY_INTERVAL through the two static variables, which ResetOrderReplies clears;
 * selection replies have no such limit.
 */
#include "ui/replies.h"

#include "session/gameframe.h"
#include "session/players.h"
#include "session/speech.h"
#include "host/clock.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

// The channels are both 0 but belong to different arrays: order replies go to speechPending,
// selection replies to speechRequests.
enum : int { ORDER_REPLY_CHANNEL = 0, SELECT_REPLY_CHANNEL = 0 };
enum : u32 { ORDER_REPLY_INTERVAL = 500 };

static u32 lastAcknowledgeTime;
// Tells a first reply from a later one, since a time of 0 could also be a real clock reading.
static int acknowledgedBefore;

// A run of samples chosen by the frame: the first on even frames, the
// second on odd ones, then the GUID picks one of the run.
struct ReplyRunType {
    u8 type;
    i16 evenFrame, oddFrame;
    // A divisor in PickFromRun, so it must be at least 1.
    u8 length;
};

// Returns 0 and leaves the sample unset when the type has no run. For type 12 with GUID 7 in
// humanOrderRuns, an even frame gives 39 + 7 % 3 = 40 and an odd one 36 + 1 = 37.
static i32 PickFromRun(const ReplyRunType* runs, size_t count, const UnitType* unit, i32 f, i32* sample)
{
    for (size_t i = 0; i < count; i++) {
        if (runs[i].type != unit->type)
            continue;
        *sample = (f % 2 == 0 ? runs[i].evenFrame : runs[i].oddFrame) + (i32)(unit->guid % runs[i].length);
        return 1;
    }
    return 0;
}

static const ReplyRunType humanOrderRuns[] = {
    {12, 39, 36, 3}, {13, 45, 42, 3}, {14, 51, 48, 3}, {15, 57, 54, 3},
    {16, 66, 63, 3}, {17, 76, 73, 3}, {18, 81, 79, 2}, {19, 86, 83, 3},
};

// Three samples, one for each frame modulo 3.
static i32 ByThirds(i32 first, i32 second, i32 third, i32 f)
{
    const i32 samples[3] = {first, second, third};
    // The frame must not be negative, or the remainder would index before the array.
    return samples[f % 3];
}

static i32 HumanOrderReply(const UnitType* unit, i32 f)
{
    u32 g = unit->guid;
    i32 sample;
    switch (unit->type) {
    case 0:
    case 3:
        return ByThirds(12, 16, 20, f);
    case 1:
        return ByThirds(13, 17, 21, f);
    case 2:
        return ByThirds(14, 18, 22, f);
    case 4:
        return ByThirds(15, 19, 23, f);
    case 5:
        return 273;
    case 6:
    case 8:
    case 10:
        return ByThirds(24, 28, 32, f);
    case 7:
    case 9:
        return ByThirds(25, 29, 33, f);
    case 11:
        return ByThirds(26, 30, 34, f);
    case 21:
    case 24:
        return 92;
    }
    // Types the switch does not name are looked up in the runs, and those in neither fall through
    // to the general samples below.
    if (PickFromRun(humanOrderRuns, ARRAY_COUNT(humanOrderRuns), unit, f, &sample))
        return sample;
    // The GUID picks one of four and the frame one of three groups, giving 0 to 11: GUID 6 on
    // frame 4 gives 2 + 4 = 6.
    return (i32)(g % 4) + ByThirds(0, 4, 8, f);
}

static i32 OtherOrderReply(const UnitType* unit, i32 f)
{
    switch (unit->type) {
    case 63:
        return 273;
    case 70:
        return 350 + f % 3;
    case 71:
        return 275;
    case 72:
        return 274;
    case 73:
        return 277 + (f & 1);
    case 74:
        return 293;
    case 75:
        return 279 + (f & 1);
    case 76:
        return 281;
    case 78:
        return 69;
    case 79:
        return 70;
    case 80:
        return 71;
    case 81:
        return 72;
    }
    // Types without a case are told apart by GUID alone, so such a unit gives the same order reply
    // on every frame.
    return unit->guid & 1 ? 306 : 289;
}

static const ReplyRunType humanSelectRuns[] = {
    {25, 218, 215, 3}, {26, 224, 221, 3}, {27, 230, 227, 3}, {28, 236, 233, 3},
    {29, 245, 242, 3}, {30, 251, 248, 3}, {31, 256, 254, 2}, {32, 261, 258, 3},
};

static i32 HumanSelectReply(const UnitType* unit, i32 f)
{
    i32 sample;
    switch (unit->type) {
    case 9:
    case 44:
        return 344;
    case 13:
    case 16:
        return ByThirds(196, 200, 204, f);
    case 14:
        return ByThirds(197, 201, 205, f);
    case 15:
        return ByThirds(198, 202, 206, f);
    case 17:
        return f % 2 == 0 ? 199 : 203;
    case 18:
        return 288;
    case 19:
    case 21:
    case 23:
        return ByThirds(207, 209, 212, f);
    case 20:
    case 22:
        return ByThirds(208, 210, 213, f);
    case 24:
        return f % 2 == 0 ? 211 : 214;
    case 33:
        return 302;
    case 34:
    case 37:
        return 303;
    case 35:
        return 304;
    case 36:
        return 341;
    case 43:
        return 305;
    }
    if (PickFromRun(humanSelectRuns, ARRAY_COUNT(humanSelectRuns), unit, f, &sample))
        return sample;
    // Twelve general samples, 184 to 195, for types with neither a case nor a run.
    return (i32)(unit->guid % 4) + ByThirds(184, 188, 192, f);
}

static i32 OtherSelectReply(const UnitType* unit, i32 f)
{
    switch (unit->type) {
    case 55:
    case 89:
        return 344;
    case 63:
        return 288;
    case 70:
        return 353 + f % 3;
    case 71:
        return 289;
    case 72:
        return 290;
    case 73:
        return 342;
    case 74:
        return 291 + (f & 1);
    case 75:
        return 295;
    case 76:
        return 296;
    case 78:
        return 299;
    case 79:
    case 82:
        return 306;
    case 80:
        return 300;
    case 81:
        return 301;
    case 91:
        return 169;
    }
    return 275 + (i32)(unit->guid & 1);
}

static int IsHumanSide(const UnitType* unit)
{
    return unitInfo[unit->type].side == SIDE_HUMAN;
}

static void SetAlertPosition(const UnitType* unit)
{
    lastAlertX = unit->x;
    lastAlertY = unit->y;
}

// The reply throttle reads the machine's clock: it decides only what the
// local player hears, never what the units do.
static int IsReplyDue()
{
    u32 now = HostGetTicks();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms, so a reply is due. The flag lets the first reply through whatever the clock reads.
    if (acknowledgedBefore && now - lastAcknowledgeTime < ORDER_REPLY_INTERVAL)
        return 0;
    acknowledgedBefore = 1;
    lastAcknowledgeTime = now;
    return 1;
}

void ResetOrderReplies()
{
    // Clearing the flag is what makes the next order reply due at once; the time is not looked at
    // while the flag is 0.
    acknowledgedBefore = 0;
    lastAcknowledgeTime = 0;
}

void PlayOrderAcknowledge(UnitType* unit)
{
    // The owner is tested first because IsReplyDue starts a new interval when it returns 1;
    // another player's unit must not use up the local player's turn.
    if (unit->owner != localPlayer || !IsReplyDue())
        return;
    i32 f = gframecount;
    speechPending[ORDER_REPLY_CHANNEL] = IsHumanSide(unit) ? HumanOrderReply(unit, f) : OtherOrderReply(unit, f);
    SetAlertPosition(unit);
}

void PlaySelectAcknowledge(UnitType* unit)
{
    if (unit->owner != localPlayer)
        return;
    i32 f = gframecount;
    // UTYPE_UNUSED is answered before IsHumanSide, so unitInfo is not indexed with it.
    i32 sample = unit->type == UTYPE_UNUSED ? 287
                 : IsHumanSide(unit)        ? HumanSelectReply(unit, f)
                                            : OtherSelectReply(unit, f);
    speechRequests[SELECT_REPLY_CHANNEL] = sample;
    SetAlertPosition(unit);
}
