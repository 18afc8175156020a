// The message log's line for each order, in the form of its own message:
// which words it shows, in hex or signed.
#include "orders_fixture.h"

namespace {

using HandlerLogTest = OrdersTest;

// Sends orders for a GUID no unit has and compares the line logged for each one. A row holds the
// message, whether it is local, and the expected text; Dispatch handles it and the log is searched
// for that text. The isLocal flag changes the prefix from NetMsg to LocalMsg and leaves the rest
// alone.
TEST_F(HandlerLogTest, EachOrderLogsItsWordsInItsOwnForm)
{
    // No unit of that GUID: every order is logged before it is refused.
    const u32 gone = 0x999, negative = (u32)-5;
    // The same GUID appears as 0x999 or as 2457, depending on the order. The word negative shows
    // which positions are signed: it must print as -5, not as a large unsigned number. A build
    // prints its x signed but its y in hex, 14000 as 0x36b0.
    const struct {
        GameMessageType message;
        u32 isLocal;
        const char* line;
    } cases[] = {
        {{KRMSG_ATTACK, {gone, G_ENEMY, 1, 0}}, 0, "NetMsg@100: KRMSG_ATTACK(0x999,0x20)\n"},
        {{KRMSG_ATTACK, {gone, G_ENEMY, 1, 0}}, 1, "LocalMsg@100: KRMSG_ATTACK(0x999,0x20)\n"},
        {{KRMSG_BUILD, {gone, O_GUARDTOWER, negative, 14000}}, 0, "NetMsg@100: KRMSG_BUILD(0x999,38,-5,0x36b0)\n"},
        {{KRMSG_LAYMINE, {gone, negative, 7000, 0}}, 0, "NetMsg@100: KRMSG_LAYMINE(0x999,-5,7000)\n"},
        {{KRMSG_CLEARMINE, {gone, G_ENEMY, 0, 0}}, 0, "NetMsg@100: KRMSG_CLEARMINE(0x999, 0x20)\n"},
        {{KRMSG_OCCUPY, {gone, G_TOWER, 0, 0}}, 0, "NetMsg@100: KRMSG_OCCUPY(0x999,0x33)\n"},
        {{KRMSG_LEAVE, {gone, 0, 0, 0}}, 0, "NetMsg@100: KRMSG_LEAVE(0x999)\n"},
        {{KRMSG_PICKUP, {gone, G_TROOPER, 0, 0}}, 0, "NetMsg@100: KRMSG_PICKUP(0x999,0x11)\n"},
        {{KRMSG_PLACEBOMB, {gone, G_NEUTRAL, 0, 0}}, 0, "NetMsg@100: KRMSG_PLACEBOMB(0x999,0x60)\n"},
        {{KRMSG_CAPTURE, {gone, G_NEUTRAL, 0, 0}}, 0, "NetMsg@100: KRMSG_CAPTURE(0x999,0x60)\n"},
        {{KRMSG_HACK, {gone, G_NEUTRAL, 3, negative}}, 0, "NetMsg@100: KRMSG_HACK(2457,96,3,-5))\n"},
        {{KRMSG_PATROL, {gone, negative, 9000, 0}}, 0, "NetMsg@100: KRMSG_PATROL(0x999,-5,9000)\n"},
        {{KRMSG_PROTECT, {gone, G_TANK, 0, 0}}, 0, "NetMsg@100: KRMSG_PROTECT(0x999,0x10)\n"},
        {{KRMSG_REPAIR, {gone, G_CENTRE, 0, 0}}, 0, "NetMsg@100: KRMSG_REPAIR(0x999,0x50)\n"},
        {{KRMSG_RETURN, {gone, 0, 0, 0}}, 0, "NetMsg@100: KRMSG_RETURN(0x999)\n"},
        {{KRMSG_STOP, {gone, 0, 0, 0}}, 0, "NetMsg@100: KRMSG_STOP(2457)\n"},
        {{KRMSG_MOVE, {gone, negative, 9000, ~0u}}, 0, "NetMsg@100: KRMSG_MOVE(2457->(-5,9000))\n"},
        {{KRMSG_MOVE, {gone, negative, 9000, ~0u}}, 1, "LocalMsg@100: KRMSG_MOVE(2457->(-5,9000))\n"},
        {{KRMSG_SYSTEM, {SYSMSG_FINISHED + 1, 9, negative, 4}},
         0,
         "NetMsg@100: KRMSG_SYSTEM(type 4, p1 9, p2 -5, p3 4)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Cast();
        // Emptied after Cast, so the count below covers this one message.
        debugger.reports.clear();
        Dispatch(c.message, c.isLocal);
        // Exactly one match, so a line logged twice fails too. The newline that ends the expected
        // text rules out extra words after it.
        EXPECT_EQ(CountLogged(c.line), 1) << debugger.Joined();
    }
}

} // namespace
