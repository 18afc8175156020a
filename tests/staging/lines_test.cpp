// The connection and session screens over the serial and modem providers,
// with pseudo-terminals standing in for the serial ports and modems.
#include "netfixture.h"

#include "support/ptylines.h"

#include <string>

namespace {

using LineStagingTest = NetStagingTest;

// Two lines stand behind the serial ports, so ports 1 and 2 have a device and port 3 has none. The
// same screen is used for a connection that fails and then one that succeeds, without being
// entered again.
TEST_F(LineStagingTest, TheSerialPanelsSettingsChooseThePortThatConnects)
{
    PtyExchange exchange;
    exchange.AddLine(0);
    exchange.AddLine(0);
    exchange.Cable(0, 1);
    exchange.UseAsDevices();
    exchange.Start();
    AddService(hostNetSerialProvider, "Serial");
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    ChooseKind(DPLAY_KIND_SERIAL);
    // COM 3 has no device behind it: the connection error.
    Click(240, 317);
    ASSERT_EQ(area->comPortAddress.comPort, 3u);
    EXPECT_EQ(ConnectProvider(), 0);
    EXPECT_EQ(area->dialog, CONNECTION_DIALOG_ERROR);
    // The error is cleared by hand, so that the zero expected after the second ConnectProvider
    // shows that this call raised no error of its own.
    area->dialog = 0;
    // COM 2, the second device, at 115200 baud, connects.
    Click(180, 317);
    Click(190, 358);
    ASSERT_EQ(area->comPortAddress.comPort, 2u);
    ASSERT_EQ(area->comPortAddress.baudRate, 115200u);
    EXPECT_EQ(ConnectProvider(), 1);
    EXPECT_EQ(area->dialog, 0);
}

TEST_F(LineStagingTest, ModemsAreListedAndANumberThatHoldsCommandsIsRefused)
{
    PtyExchange exchange;
    int modem = exchange.AddLine(1);
    int other = exchange.AddLine(1);
    // This modem answers its probe with ERROR and is left out: of the two lines added, the list
    // below holds one name, at index 0.
    exchange.lines[other].probeReply = "ERROR";
    exchange.UseAsDevices();
    exchange.Start();
    AddService(hostNetModemProvider, "Modem");
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(area->modemCount, 1);
    EXPECT_STREQ(area->modemNames[0], exchange.lines[modem].path.c_str());
    EXPECT_EQ(area->selectedModem, 0);
    EXPECT_STREQ(area->modemName, exchange.lines[modem].path.c_str());
    EXPECT_NE(Log().find("    Found Modem #1 '" + exchange.lines[modem].path + "'\n"), std::string::npos);
    ChooseKind(DPLAY_KIND_MODEM);
    // The semicolon and the letters make this more than a number. ConnectProvider refuses it, and
    // the command list checked at the end shows that no part of it was sent.
    CopyString(area->phoneNumber, "555;ATH", STAGING_MODEM_NAME_SIZE);
    EXPECT_EQ(ConnectProvider(), 0);
    EXPECT_EQ(area->dialog, CONNECTION_DIALOG_ERROR);
    area->dialog = 0;
    CopyString(area->phoneNumber, "555 0100", STAGING_MODEM_NAME_SIZE);
    EXPECT_EQ(ConnectProvider(), 1);
    // Only the probes reached the modems: nothing was dialled.
    EXPECT_EQ(exchange.Commands(modem), std::vector<std::string>{"AT"});
}

TEST_F(LineStagingTest, EachAnswerToTheDialLeadsWhereTheSessionScreenSays)
{
    struct Case {
        const char* reply;
        // The result expected from BuildSessionList, which also picks the checks made afterwards:
        // 1 for a call that reaches the host, 0 for the replies that end it.
        int found;
    } cases[] = {{"BUSY", 0}, {"NO CARRIER", 0}, {"NO DIALTONE", 0}, {"CONNECT 57600", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        PtyExchange exchange;
        int far = exchange.AddLine(1);
        int near = exchange.AddLine(1);
        exchange.Telephone(far, near);
        // The reply belongs to the calling modem's line; the host is set up the same way in each
        // case, so the reply alone decides the outcome.
        exchange.lines[near].dialReply = c.reply;
        exchange.UseAsDevices();
        exchange.Start();
        AddService(hostNetModemProvider, "Modem");
        EnterScreen(STAGING_CONNECTION);
        StagingAreaType* area = stagingArea;
        ASSERT_EQ(area->modemCount, 2);
        // The test never clicks on a modem, so the call goes out on the right line only if the
        // screen has already chosen this one.
        ASSERT_STREQ(area->modemName, exchange.lines[near].path.c_str());
        ChooseKind(DPLAY_KIND_MODEM);
        CopyString(area->phoneNumber, "555 0100", STAGING_MODEM_NAME_SIZE);
        ASSERT_EQ(ConnectProvider(), 1);
        // The other machine hosts on its modem and waits for the call.
        HostNetType* host = HostNetCreate();
        // A failed ASSERT leaves the test before the releases at the end of the loop, so the host
        // is recorded in peers before the next check.
        peers.push_back(host);
        std::vector<u8> address = ModemAddress(exchange.lines[far].path.c_str(), "");
        ASSERT_EQ(HostNetInitializeConnection(host, address.data(), (u32)address.size(), 0), HNET_OK);
        HostNetSessionDescType desc = {};
        desc.application = appGuid;
        desc.maxPlayers = 2;
        desc.user[0] = exeCrc;
        desc.user[1] = SESSION_PROTOCOL_VERSION;
        CopyString(desc.name, "Far modem", sizeof desc.name);
        ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
        AddPeerPlayer(host, "Far");
        SetStagingScreen(STAGING_SESSIONS);
        FramesToRun();
        // The dial paces itself by the clock: on real time.
        HostSetManualClock(0);
        int changed = BuildSessionList();
        HostSetManualClock(1);
        // ConnectProvider only stored the number; the dial comes with BuildSessionList. The space
        // is dropped on the way: "555 0100" goes out as ATDT5550100, after the AT of the probe.
        EXPECT_EQ(exchange.Commands(near), (std::vector<std::string>{"AT", "ATDT5550100"}));
        EXPECT_NE(Log().find("Modem session enumeration returned with"), std::string::npos);
        EXPECT_EQ(changed, c.found);
        if (c.found) {
            ASSERT_EQ(sessionCount, 1);
            EXPECT_STREQ(sessionList[0].name, "Far modem");
            EXPECT_EQ(sessionList[0].maxPlayers, 2u);
            EXPECT_EQ(area->selectedSession, 0);
            // Checking and joining the session also talk to the host over the line, so they run on
            // real time like the dial.
            HostSetManualClock(0);
            EXPECT_EQ(CheckSessionVersion(), 1);
            EXPECT_EQ(JoinSession(), 1);
            HostSetManualClock(1);
            EXPECT_EQ(AddPlayerToSession("Near"), 1);
        } else {
            EXPECT_EQ(sessionCount, 0);
            EXPECT_NE(Log().find("BuildSessionList: Error"), std::string::npos);
        }
        // The exchange is destroyed at the end of each turn, so the session, the staging area and
        // both connections are let go first. Clearing directPlay and peers leaves no pointer to a
        // released connection for the next turn.
        CloseSession();
        LeaveStagingArea(1);
        HostNetRelease(directPlay);
        directPlay = nullptr;
        HostNetRelease(host);
        peers.clear();
    }
}

} // namespace
