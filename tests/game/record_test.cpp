/*
 * Checks the recorder by comparing the file it writes byte for byte with a stream built by hand,
 * and by playing hand-built or recorded streams back. A recording is two header bytes (mission and
 * side), then tagged entries: messages, and frame ends that carry the view and the selection, up
 * to an end tag. The fixture points every test at demo.rec under the test's own root. Later tests
 * add the display hand-over, which moves the view between the display globals and recordedView.
 * The last two run one game twice, recording and then replaying, and compare state hashes frame by
 * frame.
 */
#include "savegame_fixture.h"

#include "game/dispatch.h"
#include "game/handover.h"
#include "world/units.h"
#include "game/gamethread.h"
#include "game/lockstep.h"
#include "session/mode.h"
#include "game/record.h"
#include "host/clock.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "render/lscape.h"
#include "support/simhash.h"
#include "ui/cursor.h"

namespace {

struct RecordTest : SaveGameTest {
    void SetUp() override
    {
        SaveGameTest::SetUp();
        std::strcpy(recordFileName, "demo.rec");
        // recordedView is a global, so a view or selection of an earlier test would otherwise turn
        // up in this test's frame ends.
        recordedView = {};
        InitGameSave();
    }
    void TearDown() override
    {
        // A test can end with the buffer still held, for instance when an ASSERT leaves it early,
        // so it is released here before the mode goes back to off.
        FreeRecordBuffer();
        recordMode = RECORD_OFF;
        SaveGameTest::TearDown();
    }
    std::vector<u8> File() const
    {
        std::string bytes = root.Read("demo.rec");
        return std::vector<u8>(bytes.begin(), bytes.end());
    }
    void WriteRecording(const BytesType& bytes) const
    {
        root.Write("demo.rec", std::string(bytes.bytes.begin(), bytes.bytes.end()));
    }
};

// Appends one message entry: tag 0, the id and four argument words, 1 + 4 + 16 = 21 bytes. Only
// the first two arguments can be given; the last two are written as zero.
BytesType& Message(BytesType& bytes, i32 id, u32 a, u32 b = 0)
{
    return bytes.U8(0).U32((u32)id).U32(a).U32(b).U32(0).U32(0);
}

// A frame end with a view whose camera x is x and the given GUIDs.
BytesType& FrameEnd(BytesType& bytes, u8 tag, i32 x, const std::vector<u32>& guids)
{
    // cameraX lies 12 bytes into the view, so the view is 12 + 4 + 40 = 56 bytes. With the tag and
    // the selection count, a frame end without selected units takes 61 bytes.
    bytes.U8(tag).Zeros(12).U32((u32)x).Zeros(40).U32((u32)guids.size());
    for (u32 guid : guids)
        bytes.U32(guid);
    return bytes;
}

TEST_F(RecordTest, AFrameWithoutMessagesIsOneFrameEndWithTheViewAndSelection)
{
    SetupComputerGamePlayers("Ann", "Ann", SIDE_MACHINE);
    InitGameSave();
    // currLevel becomes the first header byte. Tests that leave it as InitGameSave sets it expect
    // a 1 there.
    gameSave.currLevel = 9;
    // With the interface shown the frame end gets tag 127; with interfaceShown at 0 it gets tag 1,
    // as the next test expects.
    interfaceShown = 1;
    StartRecording();
    ViewRecordType& view = recordedView.view;
    view = {1, -2, 3, 40000, 41000, 8000, 250, 1439, -1, 25.0f, 10, 20, 30, 40, 320, -5, 7, 255, 0};
    recordedView.selectionCount = 3;
    recordedView.selection[0] = 0x100, recordedView.selection[1] = 0x101, recordedView.selection[2] = 0x102;
    RecordFrameEnd();
    StopRecording();
    BytesType expected;
    expected.U8(9).U8(SIDE_MACHINE).U8(127);
    expected.U32(1).U32(0xFFFFFFFE).U32(3).U32(40000).U32(41000).U32(8000).U32(250).U32(1439).U32(0xFFFFFFFF);
    // 0x41C80000 is the bit pattern of the float 25.0, and 0xFFFB is -5 in 16 bits. The signed and
    // float fields are thus checked as raw little-endian bytes.
    expected.U32(0x41C80000).U16(10).U16(20).U16(30).U16(40).U16(320).U16(0xFFFB).U8(7).U8(255).U8(0).U8(0);
    expected.U32(3).U32(0x100).U32(0x101).U32(0x102).U8(2);
    EXPECT_EQ(File(), expected.bytes);
    // Header 2, tag 1, view 56, count 4, three GUIDs 12 and end tag 1 make 76 bytes. This checks
    // the expectation itself, so that a field left out of it by mistake is noticed.
    EXPECT_EQ(expected.bytes.size(), 2u + 1 + 56 + 4 + 4 * 3 + 1);
    EXPECT_FALSE(HasRecordBuffer());
}

// The recording holds what the frame gathered, not the derived orders a
// machine executes by itself: play-back derives those again.
TEST_F(RecordTest, GatheredMessagesAreRecordedInOrderAndLocalExecutionsAreNot)
{
    SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    recordMode = RECORD_RECORD;
    interfaceShown = 0;
    InitMessageHandlers();
    InitNetwork();
    gameThreadRunning = 1;
    StartRecording();
    PostGameMessage(KRMSG_STOP, 0x100u);
    PostGameMessage(KRMSG_MOVE, 0x101u, 5u, 6u, 0u);
    // One local execution comes before the gathered messages are dispatched and one after, so
    // neither position may let 0x102 or 0x103 into the file.
    ExecuteLocalMessage(KRMSG_STOP, 0x102u);
    DispatchFrameMessages(GatherFrameMessages());
    ExecuteLocalMessage(KRMSG_STOP, 0x103u);
    RecordFrameEnd();
    StopRecording();
    gameThreadRunning = 0;
    BytesType expected;
    expected.U8(1).U8(0);
    Message(expected, KRMSG_STOP, 0x100);
    // Message cannot set the third argument, so its low byte is patched in. The entry is appended
    // before the subscript is worked out, so size() - 8 is the start of the third argument word.
    Message(expected, KRMSG_MOVE, 0x101, 5).bytes[expected.bytes.size() - 8] = 6;
    FrameEnd(expected, 1, 0, {}).U8(2);
    EXPECT_EQ(File(), expected.bytes);
}

// Builds the expected stream next to the recorder's, entry by entry, so a byte lost or doubled
// where one chunk meets the next shows up in the final comparison.
TEST_F(RecordTest, ALongRecordingIsWrittenInChunksThatMakeUpTheWholeStream)
{
    SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    StartRecording();
    BytesType expected;
    expected.U8(1).U8(0);
    interfaceShown = 1;
    auto frame = [&](int messages, u32 first) {
        for (int i = 0; i < messages; i++) {
            GameMessageType message = {KRMSG_STOP, {first + (u32)i, 0, 0, 0}};
            RecordMessage(&message);
            Message(expected, KRMSG_STOP, first + (u32)i);
        }
        recordedView.view.cameraX = (i32)first;
        RecordFrameEnd();
        FrameEnd(expected, 127, (i32)first, {});
    };
    // Each of these frames takes 30 * 21 + 61 = 691 bytes, 276,400 in all. That is more than twice
    // 0x1FC00 (130,048), so part of the file must be on disk before StopRecording.
    for (u32 f = 0; f < 400; f++)
        frame(30, f * 100);
    EXPECT_FALSE(File().empty());
    // One frame of 7000 * 21 + 61 = 147,061 bytes, which is larger than 0x1FC00 by itself, so a
    // frame has to be able to span chunks.
    frame(7000, 1000000);
    for (u32 f = 0; f < 10; f++)
        frame(3, 2000000 + f);
    StopRecording();
    expected.U8(2);
    // The whole stream is 424,704 bytes against 3 * 130,048 = 390,144. If the entry sizes or frame
    // counts are reduced, this keeps the test from quietly covering fewer chunks.
    EXPECT_GT(expected.bytes.size(), 3u * 0x1FC00);
    EXPECT_EQ(File(), expected.bytes);
}

TEST_F(RecordTest, ARecordingFileThatCannotBeMadeIsReportedAndNothingOverruns)
{
    // A file below demo.rec makes demo.rec a directory, so opening it for writing fails on any
    // platform.
    root.Write("demo.rec/blocker", "");
    SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
    StartRecording();
    EXPECT_TRUE(Logged("ERROR: Could not open recording file 'demo.rec' for writing!\n"));
    GameMessageType message = {KRMSG_STOP, {1, 0, 0, 0}};
    // 20000 messages are 420,000 bytes with no file to take them; the recorder has to drop them
    // and say so in the log.
    for (int i = 0; i < 20000; i++)
        RecordMessage(&message);
    RecordFrameEnd();
    StopRecording();
    EXPECT_TRUE(Logged("bytes dropped\n"));
}

TEST_F(RecordTest, PlaybackOfAMissingFileLeavesTheGameWithoutRecordedInput)
{
    // 77 is a value that no header supplied, so finding it afterwards shows that a failed start
    // leaves the caller's mission alone.
    u8 mission = 77, side = 77;
    StartPlayback(&mission, &side);
    EXPECT_TRUE(Logged("ERROR: Could not open recording file 'demo.rec' for reading!\n"));
    EXPECT_FALSE(HasRecordBuffer());
    EXPECT_EQ(mission, 77);
    // A frame without a buffer must be harmless, since the game goes on calling this after a
    // failed start.
    PlaybackFrame();
}

struct Seen {
    static inline std::vector<u32> stops;
    static u32 Stop(GameMessageType* message, i32* result, u32 isLocal)
    {
        (void)result, (void)isLocal;
        stops.push_back(message->data[0]);
        return 1;
    }
};

TEST_F(RecordTest, PlaybackPlaysEachFrameAndEndsAtTheEndTag)
{
    InitMessageHandlers();
    // Set after InitMessageHandlers, so that the test's handler is the one left in the table.
    gameMessageHandlers[KRMSG_STOP] = Seen::Stop;
    recordMode = RECORD_PLAYBACK;
    BytesType bytes;
    bytes.U8(4).U8(1);
    Message(bytes, KRMSG_STOP, 1);
    Message(bytes, KRMSG_STOP, 2);
    FrameEnd(bytes, 127, 111, {0x100, 0x102});
    // One GUID more than the 100 that recordedView keeps. The surplus one must still be read past,
    // or the next frame would begin in the middle of the list.
    std::vector<u32> many(101);
    for (u32 i = 0; i < 101; i++)
        many[i] = 0x1000 + i;
    FrameEnd(bytes, 1, 222, many);
    Message(bytes, KRMSG_STOP, 3);
    FrameEnd(bytes, 127, 333, {});
    // Messages directly before the end tag, with no frame end after them, are still played; the
    // fourth PlaybackFrame shows it.
    Message(bytes, KRMSG_STOP, 4);
    bytes.U8(2);
    WriteRecording(bytes);
    u8 mission = 0, side = 0;
    StartPlayback(&mission, &side);
    EXPECT_EQ(mission, 4);
    EXPECT_EQ(side, 1);
    PlaybackFrame();
    EXPECT_EQ(Seen::stops, (std::vector<u32>{1, 2}));
    // Tag 127 comes back as 0x70 and not as the 1 the recorder may have seen; tag 1 comes back as
    // 0.
    EXPECT_EQ(interfaceShown, 0x70);
    EXPECT_EQ(recordedView.view.cameraX, 111);
    EXPECT_EQ(recordedView.selectionCount, 2u);
    EXPECT_TRUE(Logged("Playback is interesting\n"));
    PlaybackFrame();
    EXPECT_EQ(interfaceShown, 0);
    EXPECT_EQ(recordedView.selectionCount, 100u);
    EXPECT_EQ(recordedView.selection[99], 0x1000u + 99);
    PlaybackFrame();
    EXPECT_EQ(Seen::stops, (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(recordedView.view.cameraX, 333);
    PlaybackFrame();
    EXPECT_EQ(Seen::stops, (std::vector<u32>{1, 2, 3, 4}));
    EXPECT_FALSE(HasRecordBuffer());
    // The end tag released the buffer, so a further frame plays nothing and the list stays at
    // four.
    PlaybackFrame();
    EXPECT_EQ(Seen::stops.size(), 4u);
}

TEST_F(RecordTest, ADamagedRecordingEndsTheReplayCleanly)
{
    InitMessageHandlers();
    recordMode = RECORD_PLAYBACK;
    BytesType whole;
    whole.U8(1).U8(0);
    Message(whole, KRMSG_STOP, 1);
    FrameEnd(whole, 127, 5, {0x100, 0x101});
    // The complete stream is 2 + 21 + 61 + 8 = 92 bytes. The cuts fall after the header, 10 bytes
    // into the message, 30 bytes into the frame end, between the two GUIDs, and inside the header
    // itself.
    struct {
        size_t keep;
        const char* why;
    } cases[] = {{2, "without its end tag"},
                 {2 + 10, "inside a message"},
                 {2 + 21 + 30, "inside a frame end"},
                 {2 + 21 + 61 + 4, "inside a frame end"},
                 {1, ""}};
    for (const auto& c : cases) {
        BytesType cut;
        cut.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + c.keep);
        WriteRecording(cut);
        u8 mission, side;
        StartPlayback(&mission, &side);
        PlaybackFrame();
        EXPECT_FALSE(HasRecordBuffer()) << c.keep;
        EXPECT_TRUE(Logged(c.why)) << c.keep;
    }
}

// While recording, PublishDisplayState hands over the window's view and SnapshotDisplayState then
// takes it into recordedView. In play-back the calls run the other way round: the snapshot picks
// up recordedView and the publish puts it into the display globals.
TEST_F(RecordTest, TheDisplayHandOverCarriesTheViewBothWays)
{
    InitDisplayState();
    recordMode = RECORD_RECORD;
    cameraX = 1234, cameraPitch = 30.0f, mouse.x = 99, mouse.cursorType = 4;
    numSelectedUnits = 2, selectedUnits[0] = 7, selectedUnits[1] = 8;
    PublishDisplayState();
    SnapshotDisplayState();
    EXPECT_EQ(recordedView.view.cameraX, 1234);
    EXPECT_EQ(recordedView.view.mouseX, 99);
    EXPECT_EQ(recordedView.view.cursorType, 4);
    EXPECT_EQ(recordedView.view.unusedWord, -1);
    EXPECT_EQ(recordedView.view.unusedByte, 255);
    EXPECT_EQ(recordedView.selectionCount, 2u);
    numSelectedUnits = 0;
    recordMode = RECORD_PLAYBACK;
    AddUnit(7, TANK_TYPE, 1, 0, 0, 0, 0, 0, 0);
    // Unit 9 starts selected and unit 7 does not, the reverse of the recorded selection, so both
    // setting and clearing the flag are checked.
    AddUnit(9, TANK_TYPE, 1, 0, 0, 0, 0, 0, 0)->selected = 1;
    recordedView.view.cameraX = 5555, recordedView.view.mouseX = 12;
    recordedView.selectionCount = 1, recordedView.selection[0] = 7;
    interfaceShown = 0x70;
    SnapshotDisplayState();
    PublishDisplayState();
    EXPECT_EQ(cameraX, 5555);
    EXPECT_EQ(mouse.x, 12);
    EXPECT_EQ(FindDisplayUnit(7)->selected, 1);
    EXPECT_EQ(FindDisplayUnit(9)->selected, 0);
    ShutdownDisplayState();
}

TEST_F(RecordTest, AReplayedFrameRestoresTheGroundPointUnderTheMouse)
{
    InitDisplayState();
    recordMode = RECORD_RECORD;
    mouseMapPoint = {4100, 5200, 730};
    PublishDisplayState();
    SnapshotDisplayState();
    EXPECT_EQ(recordedView.view.mouseMapX, 4100);
    EXPECT_EQ(recordedView.view.mouseMapY, 5200);
    EXPECT_EQ(recordedView.view.mouseMapZ, 730);
    recordMode = RECORD_PLAYBACK;
    BytesType bytes;
    bytes.U8(4).U8(1);
    // The ground point is the first three words of the view: 12 bytes, then 44 zeros, make the 56.
    // The second entry has x at -1, which must come back unchanged like any other value.
    bytes.U8(127).U32(7000).U32(8000).U32(900).Zeros(44).U32(0);
    bytes.U8(127).U32((u32)-1).U32(0).U32(0).Zeros(44).U32(0);
    bytes.U8(2);
    WriteRecording(bytes);
    u8 mission = 0, side = 0;
    StartPlayback(&mission, &side);
    const MapPointType replayed[] = {{7000, 8000, 900}, {-1, 0, 0}};
    for (const MapPointType& point : replayed) {
        // Overwritten before each frame, so the checks pass only if the hand-over really wrote the
        // point.
        mouseMapPoint = {1, 2, 3};
        PlaybackFrame();
        SnapshotDisplayState();
        PublishDisplayState();
        EXPECT_EQ(mouseMapPoint.x, point.x);
        EXPECT_EQ(mouseMapPoint.y, point.y);
        EXPECT_EQ(mouseMapPoint.height, point.height);
    }
    // The point is a global that outlives the test, so the replayed one is not left in it.
    mouseMapPoint = {-1, -1, 0};
    ShutdownDisplayState();
}

// Moves the unit by a random amount less the second argument: a draw of 500 with argument 12 adds
// 488 to y. A number is drawn only when the unit exists, so one lost or extra message shifts the
// sequence and every later move with it.
u32 RandomStep(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)isLocal;
    UnitType* unit = FindUnitByGuid(message->data[0]);
    if (unit)
        unit->y += (i32)GameRandom(1000) - (i32)message->data[1];
    *result = 1;
    return 1;
}

// The frame's state as the display hand-over took it, after the tick.
u32 DisplayChecksum()
{
    PublishDisplayState();
    u32 crc = UpdateCrc(0, (const u8*)&gframecount, sizeof(gframecount));
    for (i32 i = 0; i < displayUnitCount; i++) {
        // Copied into a plain array so that just these four values enter the sum, in the order of
        // the display units.
        const i32 place[] = {(i32)displayUnits[i].guid, displayUnits[i].x, displayUnits[i].y, displayUnits[i].z};
        crc = UpdateCrc(crc, (const u8*)place, sizeof(place));
    }
    return crc;
}

TEST_F(RecordTest, ARecordedGamePlayedBackGoesThroughTheSameStates)
{
    // A manual clock keeps real time from making the two passes differ.
    HostSetManualClock(1);
    InitCrcTable();
    InitNetwork();
    InitDisplayState();
    const int frames = 300;
    std::vector<u32> sums[2];
    std::vector<u64> hashes[2];
    for (int pass = 0; pass < 2; pass++) {
        recordMode = pass == 0 ? RECORD_RECORD : RECORD_PLAYBACK;
        StartFreshLevel();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        InitGameSave();
        gameSave.currLevel = 2;
        AddUnits();
        // Both passes must start from the same random state and the same units, as the recording
        // holds only messages and views.
        ResetGameRandom();
        InitMessageHandlers();
        ResetChatAssembly();
        gameMessageHandlers[KRMSG_MOVE] = RandomStep;
        interfaceShown = 1;
        u8 mission = 0, side = 0;
        if (pass == 0)
            StartRecording();
        else
            StartPlayback(&mission, &side);
        gameThreadRunning = gameThreadAlive = 1;
        BeginGameThread();
        for (int frame = 0; frame < frames; frame++) {
            // Frames 0, 3, 6 and so on post to 0x100 and 0x101 in turn, 100 messages in all. The
            // second pass posts none, so its moves can come only from the file.
            if (pass == 0 && frame % 3 == 0)
                PostGameMessage(KRMSG_MOVE, 0x100u + (u32)(frame % 2), (u32)frame, 0u);
            framecount++;
            ASSERT_EQ(RunGameFrame(), 1);
            sums[pass].push_back(DisplayChecksum());
            hashes[pass].push_back(HashSimulation());
        }
        if (pass == 0)
            StopRecording();
        else
            EXPECT_EQ(mission, 2);
    }
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_EQ(hashes[0], hashes[1]);
    // Two frozen games would also match each other; this shows that the state changed between
    // frames 10 and 299.
    EXPECT_NE(sums[0][10], sums[0][frames - 1]);
    ShutdownDisplayState();
    ShutdownNetwork();
}

// The frame-end entries of a recording, up to its end tag; -1 when it is cut.
int CountFrameEnds(const std::vector<u8>& file)
{
    int count = 0;
    // Starts behind the two header bytes. Any tag other than message or end is taken as a frame
    // end.
    size_t at = 2;
    while (at < file.size() && file[at] != RECORD_TAG_END) {
        if (file[at] == RECORD_TAG_MESSAGE) {
            at += 1 + GAME_MESSAGE_SIZE;
            continue;
        }
        size_t selection = at + 1 + RECORD_VIEW_SIZE;
        if (selection + 4 > file.size())
            return -1;
        u32 selected = (u32)file[selection] | (u32)file[selection + 1] << 8 | (u32)file[selection + 2] << 16 |
                       (u32)file[selection + 3] << 24;
        // With two units selected this steps over 1 + 56 + 4 + 8 = 69 bytes. A list that runs past
        // the file ends the loop and gives -1 below.
        at = selection + 4 + 4 * (size_t)selected;
        count++;
    }
    return at < file.size() ? count : -1;
}

// Frames that a modal panel (a hint box, the options page) holds run no
// tick and leave no frame end: play-back, one recorded frame per frame it
// plays, ticks as the recording did.
TEST_F(RecordTest, AFrameTheModalPanelHoldsLeavesNoFrameEnd)
{
    HostSetManualClock(1);
    InitNetwork();
    InitDisplayState();
    // Three of the seven frames are free, which gives the three ticks, hashes and frame ends
    // expected below.
    const int held[] = {0, 1, 1, 1, 0, 1, 0};
    std::vector<u64> hashes[2];
    for (int pass = 0; pass < 2; pass++) {
        recordMode = pass == 0 ? RECORD_RECORD : RECORD_PLAYBACK;
        StartFreshLevel();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        InitGameSave();
        AddUnits();
        ResetGameRandom();
        InitMessageHandlers();
        ResetChatAssembly();
        gameMessageHandlers[KRMSG_MOVE] = RandomStep;
        u8 mission = 0, side = 0;
        if (pass == 0)
            StartRecording();
        else
            StartPlayback(&mission, &side);
        gameThreadRunning = gameThreadAlive = 1;
        BeginGameThread();
        for (int modal : held) {
            // The recording has nothing for held frames, so play-back leaves them out and plays
            // three frames against the recorder's seven.
            if (pass == 1 && modal)
                continue;
            modalPanel = (u8)modal;
            if (pass == 0 && !modal)
                PostGameMessage(KRMSG_MOVE, 0x100u, 7u, 0u);
            framecount++;
            i32 frame = gframecount;
            ASSERT_EQ(RunGameFrame(), 1);
            // A hash is kept only when the tick counter moved; held frames would otherwise add
            // repeats that the second pass lacks.
            if (gframecount != frame)
                hashes[pass].push_back(HashSimulation());
        }
        modalPanel = 0;
        EXPECT_EQ(gframecount, 3);
        if (pass == 0) {
            StopRecording();
            EXPECT_EQ(CountFrameEnds(File()), 3);
        }
    }
    ASSERT_EQ(hashes[0].size(), 3u);
    EXPECT_EQ(hashes[1], hashes[0]);
    ShutdownDisplayState();
    ShutdownNetwork();
}

} // namespace
