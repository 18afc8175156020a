// The order handlers, one table of messages: accepted or refused, the log
// line, the result cell and what the unit holds afterwards.
#include "orders_fixture.h"

#include "world/unitparams.h"
#include "platform/textstr.h"
#include "ui/input.h"
#include "ui/message.h"
#include "world/sites.h"
#include "session/aitargets.h"

#include <functional>

namespace {

// Describes one message sent to a freshly built cast, and the table built from it covers the order
// handlers. For each row the loop rebuilds the units, resets money, statistics and log, runs
// setup, passes the message to Dispatch, then compares the returned cell, the log and finally the
// state through check. Globals outside that reset carry over between rows, so a row that changes
// one puts it back in its own check. A last test covers ExecuteLocalMessage, which takes a
// narrower set of ids.
struct HandlerCaseType {
    const char* name;
    // Runs after the resets, so it may override money or units for its row.
    std::function<void()> setup;
    GameMessageType message;
    // Nonzero marks an order from this machine, which changes the log prefix and lets a berserk
    // unit accept a move.
    u32 isLocal;
    // The value Dispatch must return. A 0 does not prove a refusal: accepted factory orders, stops
    // and repairs on the spot return it too, so check has to look at the unit.
    i32 cell;
    const char* logged; // a line the handling logs, or null
    std::function<void()> check;
};

// Words left out are 0, which matters for orders that read them as flags, such as the fourth word
// of an attack.
GameMessageType M(i32 id, u32 a = 0, u32 b = 0, u32 c = 0, u32 d = 0)
{
    return {id, {a, b, c, d}};
}

// Stands in for a missing setup or check. The loop calls both without testing them, and an empty
// std::function would throw.
void Nothing()
{
}

// Carrying has two halves, the container's slot and the unit's own flag, and both are set here.
// Both GUIDs must exist, since the lookups are used unchecked, and whatever the slot held is
// overwritten.
void PutInside(u32 containerGuid, u32 guid, int slot)
{
    FindUnitByGuid(containerGuid)->cargo[slot] = guid;
    FindUnitByGuid(guid)->inCarrier = 1;
}

struct Berth {
    i32 x, y;
};

// The berth is the point ahead of the harbour. It is worked out from the current cast, so call it
// from a setup, once the units exist.
Berth HarbourBerth()
{
    Berth berth;
    GetPointAheadOfUnit(FindUnitByGuid(G_HARBOUR), &berth.x, &berth.y);
    return berth;
}

using HandlersTest = OrdersTest;

TEST_F(HandlersTest, EachMessageIsAcceptedOrRefusedAsItsRulesSay)
{
    const HandlerCaseType cases[] = {
        // The common rules.
        {"a unit that does not exist", Nothing, M(KRMSG_MOVE, 0x999, 5000, 5000, ~0u), 0, 0,
         "NetMsg@100: KRMSG_MOVE(2457->(5000,5000))", Nothing},
        {"a destroyed unit counts as gone", [] { DestroyUnit(U(G_FACTORY)); }, M(KRMSG_SELL, G_FACTORY), 0, 0, nullptr,
         [] { EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES); }},
        {"a move to the unit's own spot", Nothing, M(KRMSG_MOVE, G_TANK, 10000, 10000, ~0u), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"a move", Nothing, M(KRMSG_MOVE, G_TANK, 15000, 16000, ~0u), 0, 1, nullptr,
         [] {
             EXPECT_EQ(U(G_TANK)->action, KRMSG_MOVE);
             EXPECT_EQ(GetUnitParam(U(G_TANK), 0), 15000);
             EXPECT_EQ(GetUnitParam(U(G_TANK), 1), 16000);
             // Parameter 2 records whether the move was local: 0 for this network order, 1 in the
             // local berserk case further down.
             EXPECT_EQ(GetUnitParam(U(G_TANK), 2), 0);
             // The route is already planned when the handler returns.
             EXPECT_NE(U(G_TANK)->waypoints, nullptr);
         }},
        {"a slow move keeps its own action", Nothing, M(KRMSG_MOVEQ, G_TANK, 15000, 16000), 0, 1,
         "NetMsg@100: KRMSG_MOVE(16->(15000,16000))", [] { EXPECT_EQ(U(G_TANK)->action, KRMSG_MOVEQ); }},
        {"a move outside the map is clamped into it", Nothing, M(KRMSG_MOVE, G_TANK, (u32)-500, 99999999, ~0u), 0, 1,
         nullptr,
         [] {
             // Each axis is clamped separately. The first word is read as signed, so -500 goes to
             // 0 and not to the far edge; the second stops at 32767, the last point on the map.
             EXPECT_EQ(GetUnitParam(U(G_TANK), 0), 0);
             EXPECT_EQ(GetUnitParam(U(G_TANK), 1), 32 * 1024 - 1);
         }},
        {"a move of the other player's unit reports nothing", Nothing, M(KRMSG_MOVE, G_ENEMY, 15000, 15000, ~0u), 0,
         0, nullptr, [] { EXPECT_EQ(U(G_ENEMY)->action, KRMSG_MOVE); }},
        {"a unit under automatic action is busy", [] { U(G_TANK)->flags |= UNIT_AUTOCONTROL; },
         M(KRMSG_MOVE, G_TANK, 15000, 15000, ~0u), 0, 0, nullptr, [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"a berserk unit ignores a gathered move", [] { U(G_TANK)->flags |= UNIT_BERSERKER; },
         M(KRMSG_MOVE, G_TANK, 15000, 15000, ~0u), 0, 0, nullptr, [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"a berserk unit follows a local move", [] { U(G_TANK)->flags |= UNIT_BERSERKER; },
         M(KRMSG_MOVE, G_TANK, 15000, 15000, ~0u), 1, 1, "LocalMsg@100: KRMSG_MOVE(16->(15000,15000))",
         [] { EXPECT_EQ(GetUnitParam(U(G_TANK), 2), 1); }},
        {"any order releases a held unit", [] { U(G_TANK)->flags |= UNIT_STOPPED; },
         M(KRMSG_MOVE, G_TANK, 10000, 10000, ~0u), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TANK)->flags & UNIT_STOPPED, 0u); }},
        // Attacks.
        {"an attack", Nothing, M(KRMSG_ATTACK, G_TANK, G_ENEMY, 1, 0), 0, 1, "NetMsg@100: KRMSG_ATTACK(0x10,0x20)",
         [] {
             UnitType* tank = U(G_TANK);
             EXPECT_EQ(tank->action, KRMSG_ATTACK);
             EXPECT_EQ(tank->targetGuid, G_ENEMY);
             // The third word of the message arrives in parameter 0.
             EXPECT_EQ(tank->params[0], 1);
             // Parameter 1 is packed by bytes, so its parts are checked one at a time.
             EXPECT_EQ(GetUnitParamByte(tank, 1, 2), 254);
             EXPECT_EQ(GetUnitParamByte(tank, 1, 3), 1);
             EXPECT_EQ(GetUnitParam(tank, 2), 20000);
             EXPECT_EQ(GetUnitParam(tank, 3), 20000);
         }},
        {"an attack on the unit's own side", Nothing, M(KRMSG_ATTACK, G_TANK, G_TROOPER, 0, 0), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"a local attack on the unit's own side", Nothing, M(KRMSG_ATTACK, G_TANK, G_TROOPER, 0, 0), 1, 0,
         "LocalMsg@100: KRMSG_ATTACK(0x10,0x11)", [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"an attack without a weapon for the target", Nothing, M(KRMSG_ATTACK, G_ENGINEER, G_ENEMY, 0, 0), 0, -1,
         nullptr, [] { EXPECT_EQ(U(G_ENGINEER)->action, 0); }},
        {"an attack on a missing target", [] { aiGunshipTarget = 0x77; }, M(KRMSG_ATTACK, G_TANK, 0x77, 0, 0), 0, 0,
         "MessageExHandler_Attack : could not find target unit", [] { EXPECT_EQ(aiGunshipTarget, 0u); }},
        {"a carried target is attacked through its carrier",
         [] {
             // The trooper named in the order sits inside unit 0x22, so the attack must end up
             // aimed at 0x22.
             Add(0x21, O_TROOPER, 2, 21000, 21000);
             Add(0x22, 58, 2, 21000, 21000);
             PutInside(0x22, 0x21, 0);
         },
         M(KRMSG_ATTACK, G_TANK, 0x21, 0, 0), 0, 1, nullptr, [] { EXPECT_EQ(U(G_TANK)->targetGuid, 0x22u); }},
        {"a tower passes the attack to its garrison",
         [] {
             PutInside(G_TOWER, G_TROOPER, 0);
             PutInside(G_TOWER, G_TROOPER2, 1);
             // The second soldier is already fighting. The target 0x99 is just a marker that shows
             // whether the order replaced it.
             U(G_TROOPER2)->action = KRMSG_ATTACK, U(G_TROOPER2)->targetGuid = 0x99;
         },
         M(KRMSG_ATTACK, G_TOWER, G_ENEMY, 0, 0), 0, 0, "LocalMsg@100: KRMSG_ATTACK(0x11,0x20)",
         [] {
             // The idle soldier takes the new target while the busy one keeps its own.
             EXPECT_EQ(U(G_TROOPER)->targetGuid, G_ENEMY);
             EXPECT_EQ(U(G_TROOPER2)->targetGuid, 0x99u);
         }},
        {"a forced tower attack retargets every soldier",
         [] {
             PutInside(G_TOWER, G_TROOPER, 0);
             PutInside(G_TOWER, G_TROOPER2, 1);
             // The same garrison as before, but the fourth word of the message is now 1, so even
             // the busy soldier must switch.
             U(G_TROOPER2)->action = KRMSG_ATTACK, U(G_TROOPER2)->targetGuid = 0x99;
         },
         M(KRMSG_ATTACK, G_TOWER, G_ENEMY, 0, 1), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TROOPER2)->targetGuid, G_ENEMY); }},
        // Factories.
        {"an order", Nothing, M(KRMSG_ORDER, G_FACTORY, O_TANK, 0, 0), 0, 0, "NetMsg@100: KRMSG_ORDER(48,2,0,0)",
         [] {
             UnitType* factory = U(G_FACTORY);
             EXPECT_EQ(factory->action, KRMSG_ORDER);
             EXPECT_EQ(GetUnitParam(factory, 0), O_TANK);
             EXPECT_EQ(GetUnitParam(factory, 1), 40);
             EXPECT_EQ(GetUnitParam(factory, 2), 40);
             // The 500 is paid when the order is accepted, not when the tank is finished.
             EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES - 500);
             EXPECT_EQ(players[1].unitsOrdered, 1);
             EXPECT_EQ(debriefStats[1].cashSpent, 500);
         }},
        {"a second order while producing", [] { U(G_FACTORY)->action = KRMSG_ORDER; },
         M(KRMSG_ORDER, G_FACTORY, O_TANK, 0, 0), 0, 0, nullptr,
         [] { EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES); }},
        {"an order without the funds clears the factory's list",
         [] {
             // One credit short of the price of 500.
             players[1].resources = 499;
             U(G_FACTORY)->orderList[O_TANK] = 3;
         },
         M(KRMSG_ORDER, G_FACTORY, O_TANK, 0, 0), 0, 0, nullptr,
         [] {
             // The refusal also drops the queued tanks.
             EXPECT_EQ(U(G_FACTORY)->orderList[O_TANK], 0);
             EXPECT_EQ(U(G_FACTORY)->action, 0);
             EXPECT_STREQ(messageText, "Player 1 cannot afford a Tank");
         }},
        {"the computer orders into debt", [] { players[2].resources = 100; },
         M(KRMSG_ORDER, 0x70, O_TANK, 0, 0), 0, 0, nullptr, [] { EXPECT_EQ(players[2].resources, -400); }},
        {"a network player at the unit limit",
         [] {
             // Three conditions together bring the limit into play here: a network game, a second
             // player not run by the computer, and a low unit limit.
             networkGame = 2;
             players[2].aiControlled = 0;
             unitLimit = 10;
         },
         M(KRMSG_ORDER, G_FACTORY, O_TANK, 0, 0), 0, 0, nullptr,
         [] {
             EXPECT_EQ(U(G_FACTORY)->action, 0);
             // The loop does not reset these, so without this the following rows would run as a
             // network game with a limit of 10.
             networkGame = 0, unitLimit = 200;
             players[2].aiControlled = 1;
         }},
        {"an airfield with every pad taken",
         [] {
             // Six planes hosted by the airfield fill its pads, so a seventh has no place.
             for (u32 i = 0; i < 6; i++)
                 Add(0x80 + i, O_SUBHUNTER_PLANE, 1, 5000, 15000)->host = U(G_AIRFIELD);
         },
         M(KRMSG_ORDER, G_AIRFIELD, O_SUBHUNTER_PLANE, 0, 0), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_AIRFIELD)->action, 0); }},
        {"an order of a type beyond the table", Nothing, M(KRMSG_ORDER, G_FACTORY, 300, 0, 0), 0, 0,
         "MessageExHandler_Order: Unit type 300 out of range", [] { EXPECT_EQ(U(G_FACTORY)->action, 0); }},
        {"an order to a unit that takes none", Nothing, M(KRMSG_ORDER, G_TANK, O_TANK, 0, 0), 0, 0,
         "MessageExHandler_Order: Unit 0x10 takes no orders", [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"cancelling an order that was never given", Nothing, M(KRMSG_CANCELORDER, G_FACTORY), 0, 0,
         "NetMsg@100: KRMSG_CANCELORDER(48)",
         [] { EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES); }},
        {"cancelling an order refunds it and destroys nothing at the exit",
         [] {
             // The order is set up by hand without being paid for, which is why the refund lifts
             // the money above its starting value and takes cashSpent to -500.
             U(G_FACTORY)->action = KRMSG_ORDER;
             SetUnitParam(U(G_FACTORY), 0, O_TANK);
             i32 x, y;
             GetPointAheadOfUnit(U(G_FACTORY), &x, &y);
             // A finished tank standing at the exit must not be mistaken for the one in
             // production.
             Add(0x71, O_TANK, 1, x, y);
         },
         M(KRMSG_CANCELORDER, G_FACTORY), 0, 0, nullptr,
         [] {
             EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES + 500);
             EXPECT_EQ(debriefStats[1].cashSpent, -500);
             EXPECT_EQ(U(G_FACTORY)->action, 0);
             EXPECT_EQ(U(0x71)->flags & UNIT_DESTROYED, 0u);
         }},
        {"cancelling a harbour's order destroys only its own ship site at the berth",
         [] {
             U(G_HARBOUR)->action = KRMSG_ORDER;
             SetUnitParam(U(G_HARBOUR), 0, O_SHIP);
             Berth berth = HarbourBerth();
             // On a building site targetGuid holds the type under construction, not a GUID. The
             // two sites differ in owner, and the cancelling player's must be the one to go.
             Add(0x72, O_SITE, 2, berth.x, berth.y)->targetGuid = O_SHIP;
             Add(0x73, O_SITE, 1, berth.x + 100, berth.y)->targetGuid = O_SHIP;
         },
         M(KRMSG_CANCELORDER, G_HARBOUR), 0, 0, nullptr,
         [] {
             EXPECT_EQ(U(0x72)->flags & UNIT_DESTROYED, 0u);
             EXPECT_NE(U(0x73)->flags & UNIT_DESTROYED, 0u);
         }},
        {"selling a harbour refunds half of it and the whole ship at its berth",
         [] {
             unitInfo[O_HARBOUR].cost = 2000;
             Berth berth = HarbourBerth();
             // The reach is measured on each axis: 499 and -499 still count although the straight
             // distance is about 706, while 500 on one axis is too far in the next case.
             Add(0x74, O_SITE, 1, berth.x + 499, berth.y - 499)->targetGuid = O_SHIP;
         },
         M(KRMSG_SELL, G_HARBOUR), 0, 0, "NetMsg@100: KRMSG_SELL(50)",
         [] {
             // Half of the harbour's 2000 plus the full 900 for the ship.
             EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES + 1000 + 900);
             EXPECT_NE(U(0x74)->flags & UNIT_DESTROYED, 0u);
             // The unit table outlives the row, so the price goes back to 0.
             unitInfo[O_HARBOUR].cost = 0;
         }},
        {"a ship site beyond the berth is left to the sale",
         [] {
             Berth berth = HarbourBerth();
             Add(0x74, O_SITE, 1, berth.x + 500, berth.y)->targetGuid = O_SHIP;
         },
         M(KRMSG_SELL, G_HARBOUR), 0, 0, nullptr, [] { EXPECT_EQ(U(0x74)->flags & UNIT_DESTROYED, 0u); }},
        // Cargo.
        {"into a tower with room", Nothing, M(KRMSG_OCCUPY, G_TROOPER, G_TOWER), 0, 1,
         "NetMsg@100: KRMSG_OCCUPY(0x11,0x33)",
         [] {
             EXPECT_EQ(U(G_TROOPER)->action, KRMSG_OCCUPY);
             EXPECT_EQ(U(G_TROOPER)->targetGuid, G_TOWER);
         }},
        {"into another player's container", Nothing, M(KRMSG_OCCUPY, G_TROOPER, G_ENEMY), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TROOPER)->action, 0); }},
        {"into a landing craft that a vehicle fills",
         [] {
             // With room for 3, a tank and one trooper already fill the craft, so the tank takes
             // more than one place. The engineer is refused here, whereas a trooper still gets in
             // beside the tank alone in the next case.
             unitInfo[UTYPE_LANDCR].cancontain = 3;
             Add(0x75, 13, 1, 11000, 11000)->cargo[0] = G_TANK;
             PutInside(0x75, G_TROOPER2, 1);
         },
         M(KRMSG_OCCUPY, G_ENGINEER, 0x75), 0, 0, nullptr,
         [] {
             EXPECT_EQ(U(G_ENGINEER)->action, 0);
             EXPECT_STREQ(messageText, "The transport is full");
         }},
        {"a troop still fits the landing craft",
         [] {
             unitInfo[UTYPE_LANDCR].cancontain = 3;
             Add(0x75, 13, 1, 11000, 11000)->cargo[0] = G_TANK;
         },
         M(KRMSG_OCCUPY, G_TROOPER, 0x75), 0, 1, nullptr, [] { EXPECT_EQ(U(G_TROOPER)->action, KRMSG_OCCUPY); }},
        {"leaving is never busy", [] { U(G_TROOPER)->flags |= UNIT_AUTOCONTROL; }, M(KRMSG_LEAVE, G_TROOPER), 0, 0,
         "NetMsg@100: KRMSG_LEAVE(0x11)", [] { EXPECT_EQ(U(G_TROOPER)->action, KRMSG_LEAVE); }},
        // Repairs.
        {"repairing a building at full health", Nothing, M(KRMSG_REPAIR, G_ENGINEER, G_CENTRE), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_ENGINEER)->action, 0); }},
        {"a repairer beside its target starts at once",
         [] {
             U(G_CENTRE)->hitPoints = 10;
             // Placed next to the damaged centre, so the repair starts without a walk and the cell
             // is 0 although the order is accepted.
             U(G_ENGINEER)->x = 3300, U(G_ENGINEER)->y = 3400;
         },
         M(KRMSG_REPAIR, G_ENGINEER, G_CENTRE), 0, 0, nullptr,
         [] {
             EXPECT_EQ(U(G_ENGINEER)->action, KRMSG_REPAIR);
             EXPECT_EQ(U(G_ENGINEER)->targetGuid, G_CENTRE);
         }},
        {"a ship near the berth is repaired where it lies",
         [] {
             Berth berth = HarbourBerth();
             // 749 from the berth counts as being there and 751 in the next case does not. Here
             // the ship is marked for repair and gets no move.
             U(G_SHIP)->x = berth.x + 749, U(G_SHIP)->y = berth.y;
         },
         M(KRMSG_REPAIR, G_HARBOUR, G_SHIP), 0, 0, nullptr,
         [] {
             EXPECT_EQ(U(G_HARBOUR)->action, KRMSG_REPAIR);
             EXPECT_EQ(U(G_SHIP)->action, 0);
             EXPECT_NE(U(G_SHIP)->flags & UNIT_SHIPREPAIR, 0u);
             EXPECT_EQ(U(G_SHIP)->waypoints, nullptr);
         }},
        {"a ship further off is called to the berth",
         [] {
             Berth berth = HarbourBerth();
             U(G_SHIP)->x = berth.x + 751, U(G_SHIP)->y = berth.y;
         },
         M(KRMSG_REPAIR, G_HARBOUR, G_SHIP), 0, 1, nullptr,
         [] {
             EXPECT_EQ(U(G_SHIP)->action, KRMSG_MOVE);
             // The ship is marked before it arrives, so the flag is present in both cases and only
             // the action tells them apart.
             EXPECT_NE(U(G_SHIP)->flags & UNIT_SHIPREPAIR, 0u);
         }},
        // Building, mines, hacking, stopping.
        {"the local player's builder arms the build cursor", [] { builderGuid = 0; },
         M(KRMSG_BUILD, G_ENGINEER, O_GUARDTOWER, 14000, 14000), 0, 1, "Building requested at (14000, 14000)",
         [] {
             EXPECT_EQ(builderGuid, G_ENGINEER);
             // The building type sits in byte 3 of parameter 3, and parameter 0 has the x of the
             // place.
             EXPECT_EQ(GetUnitParamByte(U(G_ENGINEER), 3, 3), O_GUARDTOWER);
             EXPECT_EQ(GetUnitParam(U(G_ENGINEER), 0), 14000);
         }},
        {"another player's builder leaves the cursor alone",
         [] {
             // Zeroed first, so a 0 afterwards means that player 2's order did not touch it.
             builderGuid = 0;
             Add(0x76, O_ENGINEER, 2, 9000, 9000);
         },
         M(KRMSG_BUILD, 0x76, O_GUARDTOWER, 14000, 14000), 0, 1, nullptr, [] { EXPECT_EQ(builderGuid, 0u); }},
        {"a building off the map", Nothing, M(KRMSG_BUILD, G_ENGINEER, O_GUARDTOWER, 14000, 32 * 1024), 0, 0,
         "MessageExHandler_Build: Point (14000, 32768) outside the map",
         [] { EXPECT_EQ(U(G_ENGINEER)->action, 0); }},
        {"a building type beyond the table", Nothing, M(KRMSG_BUILD, G_ENGINEER, 214, 14000, 14000), 0, 0,
         "MessageExHandler_Build: Unit type 214 out of range", [] { EXPECT_EQ(U(G_ENGINEER)->action, 0); }},
        {"a mine laid where the layer stands", Nothing, M(KRMSG_LAYMINE, G_TANK, 10000, 10000), 0, 0,
         "NetMsg@100: KRMSG_LAYMINE(0x10,10000,10000)", [] { EXPECT_EQ(U(G_TANK)->action, KRMSG_LAYMINE); }},
        {"a mine off the map", Nothing, M(KRMSG_LAYMINE, G_TANK, (u32)-1, 10000), 0, 0, nullptr,
         [] { EXPECT_EQ(U(G_TANK)->action, 0); }},
        {"a hack type beyond the fifteen", [] { Add(0x77, O_HACKER, 1, 4000, 4000); },
         M(KRMSG_HACK, 0x77, G_NEUTRAL, 15, 0), 0, 0, "MessageExHandler_Hack: Hack type 15 out of range",
         [] { EXPECT_EQ(U(0x77)->action, 0); }},
        {"a hack", [] { Add(0x77, O_HACKER, 1, 4000, 4000); }, M(KRMSG_HACK, 0x77, G_NEUTRAL, 3, 9), 0, 1, nullptr,
         [] {
             EXPECT_EQ(U(0x77)->action, KRMSG_HACK);
             EXPECT_EQ(GetUnitParam(U(0x77), 0), 3);
             // The fourth word of the message is kept as parameter 1.
             EXPECT_EQ(GetUnitParam(U(0x77), 1), 9);
         }},
        {"a stop holds the unit", [] { U(G_TANK)->action = KRMSG_MOVE; }, M(KRMSG_STOP, G_TANK), 0, 0,
         "NetMsg@100: KRMSG_STOP(16)",
         [] {
             EXPECT_EQ(U(G_TANK)->action, 0);
             // The unit is held until its next order, which clears this flag even when that order
             // is then refused, as an earlier case shows.
             EXPECT_NE(U(G_TANK)->flags & UNIT_STOPPED, 0u);
         }},
        {"a unit that can never stop", [] { U(G_TROOPER)->action = KRMSG_MOVE; }, M(KRMSG_STOP, G_TROOPER), 0, 0,
         nullptr, [] { EXPECT_EQ(U(G_TROOPER)->action, KRMSG_MOVE); }},
        {"a system message for a player beyond the game", Nothing, M(KRMSG_SYSTEM, SYSMSG_ELIMINATED, 3), 0, 0,
         "MessageExHandler_System: No player #3", [] { EXPECT_EQ(U(G_TANK)->flags & UNIT_DESTROYED, 0u); }},
        {"an alliance with a player beyond the game", Nothing, M(KRMSG_SYSTEM, SYSMSG_ALLIANCE, 1, 9, 1), 0, 0,
         "MessageExHandler_System: No player #9", Nothing},
    };
    for (const HandlerCaseType& c : cases) {
        SCOPED_TRACE(c.name);
        // Units are rebuilt for each row, which is why rows can reuse GUIDs such as 0x74 or 0x77.
        Cast();
        // A producer for player 2, used by the case where the computer goes into debt: 100 - 500 =
        // -400.
        Add(0x70, O_HELPAD, 2, 30000, 30000);
        players[1].resources = players[2].resources = COMPUTER_GAME_RESOURCES;
        players[1].unitsOrdered = 0;
        debriefStats[1].cashSpent = 0;
        std::strcpy(messageText, "");
        // Done before setup and after Cast, so the log searched below holds nothing from building
        // the cast or from earlier rows.
        debugger.reports.clear();
        c.setup();
        EXPECT_EQ(Dispatch(c.message, c.isLocal), c.cell);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << debugger.Joined();
        }
        c.check();
    }
}

// ExecuteLocalMessage runs only the follow-up orders every machine derives.
TEST_F(HandlersTest, LocalExecutionRefusesTheGameFlowAndHackingIds)
{
    Cast();
    // A real hacker is named in the calls, so a refusal comes from the id and not from a missing
    // unit.
    Add(0x77, O_HACKER, 1, 4000, 4000);
    for (i32 id : {0, 16, 17, 18, 19, 20, 22, 24}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ExecuteLocalMessage(id, 0x77u, G_NEUTRAL, 3u, 0u), 0);
    }
    // The return value alone would not show a side effect, so the pause, the running game and the
    // hacker's action are checked as well.
    EXPECT_EQ(pauseRequest, 0u);
    EXPECT_EQ(gameThreadRunning, 1u);
    EXPECT_EQ(U(0x77)->action, 0);
    // A move goes through by the same route, which shows that the refusals above are specific to
    // their ids.
    EXPECT_EQ(ExecuteLocalMessage(KRMSG_MOVE, G_TANK, 15000u, 15000u, ~0u), 1);
}

} // namespace
