// Quick answers the unit poll asks of computer units: the player's
// stealthy units and submarines close by are attacked at once.
#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/aiunits.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/units.h"

enum : i32 { NEARBY_DISTANCE = 6001, HELPER_DISTANCE = 7000 };
enum : u8 { FIRST_NON_STEALTH_SCAN_TYPE = 78 };

static int IsPlayersStealthUnitNear(const UnitType* unit, const UnitType* s)
{
    // Types from 78 upward are ruled out before the stealth flag is looked at.
    return !(s->flags & UNIT_DESTROYED) && s->type < FIRST_NON_STEALTH_SCAN_TYPE && s->owner == 1 &&
           (unitInfo[s->type].flags & UNITFLAG_STEALTHY) &&
           IsWithinOnBothAxes(s->x, s->y, unit->x, unit->y, NEARBY_DISTANCE);
}

// Distance is measured from the stealthy unit, not from the unit that noticed it, so on one axis a
// helper may stand up to about 13000 from the latter (6001 + 7000). Units that are busy or whose
// weapons can't engage the target are left out.
static void SendIdleUnitsAgainst(AIListEntryType* root, const UnitType* stealthy)
{
    FOR_EACH_AI_LIST_UNIT(root, attacker)
    {
        if (IsIdle(attacker) &&
            IsWithinOnBothAxes(attacker->x, attacker->y, stealthy->x, stealthy->y, HELPER_DISTANCE) &&
            CanWeaponsEngage(attacker, stealthy)) {
            DebugPrintf("Attacking players stealth unit...\n");
            PostAttack(attacker, stealthy, 1);
        }
    }
}

// The polled unit only serves as the lookout; it attacks only if it is itself an idle entry in one
// of the two lists. Each stealthy unit found sends for helpers in turn.
void AttackStealthUnitsNear(UnitType* unit)
{
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, stealthy)
    {
        if (!IsPlayersStealthUnitNear(unit, stealthy))
            continue;
        SendIdleUnitsAgainst(aiFreeList, stealthy);
        SendIdleUnitsAgainst(aiDefenceList, stealthy);
    }
}

// Here the polled unit itself attacks, and no helpers are called. The search stops at the first
// match in list order, which need not be the nearest, so one call posts at most one attack.
void AttackNearbySubmarine(UnitType* unit)
{
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, submarine)
    {
        if (submarine->owner == 1 && IsHuntedSubmarine(submarine) &&
            IsWithinOnBothAxes(submarine->x, submarine->y, unit->x, unit->y, NEARBY_DISTANCE)) {
            PostAttack(unit, submarine, 1);
            return;
        }
    }
}
