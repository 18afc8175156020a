/*
 * Follows game messages from posting to the wire and through local execution. A posted message is
 * kept in the outbox and, when a transport is set, broadcast as well; the scripted transport
 * records those packets for the tests to decode. ExecuteLocalMessage instead calls the handler
 * table at once and touches neither outbox nor transport.
 */
#include "gameflow_fixture.h"

#include "game/dispatch.h"
#include "game/gamethread.h"

namespace {

struct GameMessageTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        SetupNetworkPlayers(2, 1);
        InitNetwork();
        InitMessageHandlers();
        // The transport's lists are static, so opening it here clears what an earlier test sent.
        ScriptedTransport::Open();
    }
};

TEST_F(GameMessageTest, ParameterCountsOfEveryId)
{
    // The first entry belongs to id -1, so id 6 reads counts[7], which is 1. A count of -1 marks
    // an id that is refused.
    const int counts[] = {1, -1, 4, 4, 3, 4, 2, 1, 3, 2,  2, 2, 2, 1, 3, 1,
                          4, -1, 1, 1, 1, 1, 1, 4, 2, -1, 2, 4, 1, 1, 4};
    for (i32 id = -1; id <= 29; id++)
        EXPECT_EQ(GameMessageParamCount(id), counts[id + 1]) << id;
    for (i32 id : {-2, 30, 1000, -1000})
        EXPECT_EQ(GameMessageParamCount(id), -1) << id;
}

TEST_F(GameMessageTest, UnsetParameterWordsAreZeroOnTheWire)
{
    PostGameMessage(KRMSG_LEAVE, 0x40000001u);
    PostGameMessage(KRMSG_LAYMINE, 0x40000002u, 5000u, 6000u);
    ASSERT_EQ(ScriptedTransport::sent.size(), 2u);
    EXPECT_EQ(ScriptedTransport::sent[0].slot, 1);
    // Twenty bytes, low byte first: the id 6, then four 32-bit words. 0x40000001 becomes 1, 0, 0,
    // 0x40, and the three words not given are zero.
    const std::vector<u8> leave = {6, 0, 0, 0, 1, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ScriptedTransport::sent[0].bytes, leave);
    GameMessageType mine = ScriptedTransport::Sent(1);
    EXPECT_EQ(mine.id, KRMSG_LAYMINE);
    EXPECT_EQ(mine.data[2], 6000u);
    EXPECT_EQ(mine.data[3], 0u);
    EXPECT_EQ(gameMessageOutboxCount, 2);
    EXPECT_EQ(gameMessageOutbox[0].data[1], 0u);
}

TEST_F(GameMessageTest, RefusedIdsChangeNothingAndSendNothing)
{
    // 0, 16 and 24 are the gaps in the count table; -2 and 30 lie beyond its ends.
    for (i32 id : {0, 16, 24, -2, 30})
        PostGameMessage(id, 1u, 2u, 3u, 4u);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_TRUE(ScriptedTransport::sent.empty());
}

TEST_F(GameMessageTest, AFullOutboxDropsOrdersButTakesTheMarker)
{
    // The last three orders exceed the limit and are neither queued nor broadcast.
    for (u32 i = 0; i < OUTBOX_MESSAGE_LIMIT + 3; i++)
        PostGameMessage(KRMSG_STOP, i);
    EXPECT_EQ(gameMessageOutboxCount, OUTBOX_MESSAGE_LIMIT);
    EXPECT_EQ(ScriptedTransport::sent.size(), (size_t)OUTBOX_MESSAGE_LIMIT);
    gframecount = 12;
    PostGameMessage(KRMSG_ENDFRAME, 12u);
    // The end-of-frame marker may use the room between the order limit and OUTBOX_SIZE, so a flood
    // of orders cannot keep it out.
    EXPECT_EQ(gameMessageOutboxCount, OUTBOX_MESSAGE_LIMIT + 1);
    EXPECT_EQ(ScriptedTransport::Sent(OUTBOX_MESSAGE_LIMIT).id, KRMSG_ENDFRAME);
    // Markers never write past the outbox's room.
    for (int i = 0; i < 4; i++)
        PostGameMessage(KRMSG_ENDFRAME, 12u);
    EXPECT_EQ(gameMessageOutboxCount, OUTBOX_SIZE);
    EXPECT_TRUE(Logged("PostGameMessage: No room for the end of frame 12\n"));
}

TEST_F(GameMessageTest, WithoutASessionMessagesAreOnlyQueued)
{
    netTransport = nullptr;
    PostGameMessage(KRMSG_MOVE, 1u, 2u, 3u, 0xFFFFFFFFu);
    EXPECT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[3], 0xFFFFFFFFu);
    // The direct transport calls report 0 when no transport is set, rather than calling through
    // the null table.
    EXPECT_EQ(BroadcastMessage(1, "x", 1), 0);
    EXPECT_EQ(ResendDPlayMessages(1, 2), 0);
    u8 out[DPLAY_MAX_PAYLOAD];
    EXPECT_EQ(ReceiveDPlayMessage(2, out, sizeof(out)), 0u);
}

TEST_F(GameMessageTest, ChatLineTravelsInSixChunks)
{
    // 4133 does not fit the twelve bits the frame gets in a chat chunk, so 37 is what arrives.
    gframecount = 4096 + 37;
    std::string line(CHAT_MAX_TEXT, 'a');
    for (int i = 0; i < CHAT_MAX_TEXT; i++)
        line[i] = (char)('A' + i % 26);
    // The log shows the text as given, while the chunks carry the first CHAT_MAX_TEXT characters.
    PostChatMessage((line + "overlong tail").c_str(), 2);
    EXPECT_TRUE(Logged("PostChatMessage(" + line + "overlong tail)\n"));
    ASSERT_EQ(ScriptedTransport::sent.size(), (size_t)CHAT_CHUNKS);
    std::string carried;
    for (int chunk = 0; chunk < CHAT_CHUNKS; chunk++) {
        GameMessageType message = ScriptedTransport::Sent(chunk);
        EXPECT_EQ(message.id, KRMSG_CHAT);
        // The chunk number sits in the low byte, a 1 starts at bit 8, the frame's low bits at bit
        // 16, and the 2 passed to PostChatMessage at bit 28.
        EXPECT_EQ(message.data[0], (u32)chunk | 1u << 8 | 37u << 16 | 2u << 28);
        // The text follows the id and the first word, 8 bytes in, which leaves 12 of the 20 bytes
        // for it.
        carried.append((const char*)ScriptedTransport::sent[chunk].bytes.data() + 8, CHAT_CHUNK_BYTES);
    }
    // 71 characters and the terminator: the sixth chunk carries bytes 60 to 71.
    EXPECT_EQ(carried, line + std::string(1, '\0'));
}

// A handler that notes its last call in static members, which persist until a test resets them.
// Its result of -1 can be told apart from the 0 returned for an id that is not executed.
struct Execution {
    static inline GameMessageType seen;
    static inline u32 seenIsLocal;
    static inline int calls;
    static u32 Refuse(GameMessageType* message, i32* result, u32 isLocal)
    {
        seen = *message;
        seenIsLocal = isLocal;
        calls++;
        *result = -1;
        return 1;
    }
};

TEST_F(GameMessageTest, LocalExecutionDispatchesAtOnceAndSendsNothing)
{
    // Filling every slot makes a wrongly dispatched id show up in the call count.
    for (i32 id = 0; id < GAME_MESSAGE_IDS; id++)
        gameMessageHandlers[id] = Execution::Refuse;
    EXPECT_EQ(ExecuteLocalMessage(KRMSG_PATROL, 9u, 8u, 7u), -1);
    EXPECT_EQ(Execution::seen.id, KRMSG_PATROL);
    EXPECT_EQ(Execution::seen.data[2], 7u);
    EXPECT_EQ(Execution::seen.data[3], 0u);
    EXPECT_EQ(Execution::seenIsLocal, 1u);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_TRUE(ScriptedTransport::sent.empty());

    // The marker, pause, unpause, quit, cancel order, hack and the refused
    // ids are not executed here.
    Execution::calls = 0;
    for (i32 id : {-1, 0, 16, 17, 18, 19, 20, 22, 24, 30, -2})
        EXPECT_EQ(ExecuteLocalMessage(id, 0u, 0u, 0u, 0u), 0) << id;
    EXPECT_EQ(Execution::calls, 0);
    EXPECT_EQ(pauseRequest, 0u);
    // These are the ends of the runs of executable ids, 1 to 15, 21, 23 and 25 to 29, between the
    // ones refused above.
    for (i32 id : {1, 15, 21, 23, 25, 29})
        ExecuteLocalMessage(id, 0u, 0u, 0u, 0u);
    EXPECT_EQ(Execution::calls, 5); // the chat chunk is assembled, not handled
}

} // namespace
