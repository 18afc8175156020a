// The hacking module: the computer's idle hackers are sent to hack for
// money from its command building. A hacker gathering with a generation
// point's team keeps its Free entry; it stays with the team, which must
// know its membership to let it go when it is destroyed.
#include "ai/modules.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "session/hack_type.h"
#include "unitinfo/unittypes.h"
#include "world/units.h"

enum : i32 { HACKING_PERIOD = 20, HACKING_PHASE = 5, COMMAND_KIND = 1 };
enum : u32 { HACK_ORDER_WORD = 5407 };

int InitAIHacking()
{
    return 1;
}

void ShutdownAIHacking()
{
}

static UnitType* LastCommandBuilding()
{
    UnitType* last = nullptr;
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        if (unit->type == UTYPE_COMCTR || unit->type == UTYPE_QCOCEN)
            last = unit;
    }
    return last;
}

static void SendHacker(UnitType* hacker, const UnitType* building)
{
    AddUnitToHackList(hacker);
    if (PostsOrdersFor(hacker->owner))
        PostGameMessage(KRMSG_HACK, hacker->guid, building->guid, (u32)HACK_MONEY, HACK_ORDER_WORD);
}

void PollAIHacking()
{
    if (gframecount % HACKING_PERIOD != HACKING_PHASE || !aiCurrentPlayerRecord ||
        !aiCurrentPlayerRecord->aiBuildCount[COMMAND_KIND] || !aiFreeList)
        return;
    UnitType* building = LastCommandBuilding();
    if (!building)
        return;
    for (AIListEntryType *entry = aiFreeList->next, *next; entry != aiFreeList; entry = next) {
        next = entry->next;
        UnitType* hacker = entry->unit;
        if ((hacker->type != UTYPE_HACKER && hacker->type != UTYPE_AGENT) || hacker->aiList == AILIST_TEAM)
            continue;
        RemoveFreeListEntry(entry);
        SendHacker(hacker, building);
    }
}
