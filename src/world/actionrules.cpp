/*
 * Works out which actions a unit may take, as a bit mask, and which one it takes by default on a
 * target. The mask starts from the type's table, is adjusted for the unit's state, and is then cut
 * down by who owns the target. The default is the first action in the type's list for that target
 * that the mask still holds.
 */
#include "world/actionrules.h"

#include "world/hosting.h"
#include "world/units.h"

enum : int {
    FIRST_NEUTRAL_ROW = 92,
};

// What may be done to a target of the unit's own player, of the neutral
// player, and of any other player or the ground.
enum : u32 { OWN_TARGET_ACTIONS = 0xEFFF7, NEUTRAL_TARGET_ACTIONS = 0xC9100F, ENEMY_TARGET_ACTIONS = 0xC1000F };

static int IsTypeNumber(int type)
{
    return type >= 0 && type < UNIT_TYPE_COUNT;
}

static u32 Bit(ActionCode code)
{
    return ActionBit(code);
}

static int HasWeaponSystem(int type)
{
    for (const WeaponSystemType* weapon : unitInfo[type].weaponSystems)
        if (weapon)
            return 1;
    return 0;
}

static int OwnsCommandCentre(int owner)
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType& other = displayUnits[i];
        if ((other.type == UTYPE_COMCTR || other.type == UTYPE_QCOCEN) && other.owner == owner)
            return 1;
    }
    return 0;
}

static int CarriesArmedUnit(const UnitType* unit)
{
    // Empty entries and guids not found among the display units are passed over.
    for (u32 guid : unit->cargo) {
        const UnitType* carried = guid ? FindDisplayUnit(guid) : nullptr;
        if (carried && HasWeaponSystem(carried->type))
            return 1;
    }
    return 0;
}

// A dummy unit on its own panel can only be cancelled, unless it stands
// for a ship.
static int IsCancelOnlyDummy(const UnitType* unit, int type, int owner, int targetType)
{
    if (type != UTYPE_UNUSED || targetType != NO_TARGET_TYPE || owner != NO_OWNER)
        return 0;
    const UnitInfoType* model = GetModelInfo(unit);
    return !model || model->category != CATEGORY_SEA;
}

static u32 TargetMask(int type, int targetType)
{
    // Without a target the mask is the union over all target types: whatever the unit could do to
    // something.
    if (targetType != NO_TARGET_TYPE)
        return unitInfo[type].allowedActions[targetType];
    u32 mask = 0;
    for (u32 allowed : unitInfo[type].allowedActions)
        mask |= allowed;
    return mask;
}

static u32 OwnerMask(int owner, int targetOwner)
{
    // Tested before the neutral case, so player 0's own targets count as own.
    if (owner == targetOwner)
        return OWN_TARGET_ACTIONS;
    return targetOwner == 0 ? NEUTRAL_TARGET_ACTIONS : ENEMY_TARGET_ACTIONS;
}

u32 GetAllowedActions(const UnitType* unit, int type, int owner, int targetType, const UnitType*, int targetOwner)
{
    // Both types index tables below, so a bad number ends here with no actions. NO_TARGET_TYPE is
    // let through because TargetMask handles it.
    if (!IsTypeNumber(type) || (targetType != NO_TARGET_TYPE && !IsTypeNumber(targetType)))
        return 0;
    if (IsCancelOnlyDummy(unit, type, owner, targetType))
        return Bit(ActionCode::ACTION_CANCEL);
    u32 mask = TargetMask(type, targetType);
    if ((type == UTYPE_ENGEER || type == UTYPE_CSTBOT) && !OwnsCommandCentre(unit->owner))
        mask &= ~Bit(ActionCode::ACTION_BUILDADV);
    if ((type == UTYPE_GUATWR || type == UTYPE_DEFPST || type == UTYPE_SPYBASE) && !CarriesArmedUnit(unit))
        mask &= ~Bit(ActionCode::ACTION_ATTACK);
    if (unit->flags & UNIT_INDISGUISE)
        mask &= ~Bit(ActionCode::ACTION_HACK);
    // With no owner given, a building below the neutral rows loses its movement and stop actions
    // and gains selling. The owner mask further down is skipped in that case, so it cannot remove
    // the sell bit.
    if (unitInfo[type].category == CATEGORY_BUILDING && type < FIRST_NEUTRAL_ROW && owner == NO_OWNER) {
        mask &= ~(Bit(ActionCode::ACTION_MOVE) | Bit(ActionCode::ACTION_MOVESLOW) | Bit(ActionCode::ACTION_STOP));
        mask |= Bit(ActionCode::ACTION_SELL);
    }
    // The base is searched for only if returning is still in the mask.
    if ((mask & Bit(ActionCode::ACTION_RETURN)) && !FindDisplayReturnBase(unit))
        mask &= ~Bit(ActionCode::ACTION_RETURN);
    if (owner != NO_OWNER)
        mask &= OwnerMask(owner, targetOwner);
    return mask;
}

ActionCode GetDefaultAction(const UnitType* unit, int type, int owner, int targetType, const UnitType* target,
                            int targetOwner)
{
    // Unlike the mask, a default needs a real target type, because it picks the row of the action
    // list.
    if (!IsTypeNumber(type) || !IsTypeNumber(targetType))
        return ActionCode::ACTION_NONE;
    u32 mask = GetAllowedActions(unit, type, owner, targetType, target, targetOwner);
    // The order of the list is the priority: if it holds attack and then move, and attack is
    // masked out, move is returned.
    for (ActionCode code : unitInfo[type].actionCodes[targetType]) {
        if (!(mask & ActionBit(code)))
            continue;
        if (code == ActionCode::ACTION_HACK && (unit->flags & UNIT_INDISGUISE))
            return ActionCode::ACTION_OCCUPY;
        return code;
    }
    return ActionCode::ACTION_NONE;
}
