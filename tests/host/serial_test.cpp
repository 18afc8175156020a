/*
 * Exercises the line connections from the bottom up: byte framing, terminal settings, provider
 * addresses, dial strings, and whole sessions between two network objects. Pseudo-terminals from
 * PtyExchange stand in for cables and modems, and they are registered as the serial devices before
 * a network object uses them. The session tests share one path: Initialised makes the objects,
 * SearchLine polls until a search settles, and PlayOver hosts, joins and trades numbered messages
 * both ways. Because the line may lose or damage bytes, messages are repeated until they arrive,
 * and what does arrive must be whole.
 */
#include "host/modem.h"
#include "host/net.h"
#include "host/serialframe.h"
#include "host/serialport.h"
#include "support/net_helpers.h"
#include "support/ptylines.h"

#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// LineSession puts this identifier in both the hosted session and the search, so the two sides
// name the same application.
const HostGuidType lineApplication = {0x5E41A1, 7, 8, {1, 2, 3, 4, 5, 6, 7, 8}};

// Encodes into a buffer of the largest frame size, then shrinks it to the count the writer
// returns. A refused datagram would give a count of 0 and so an empty vector.
std::vector<u8> Frame(const std::vector<u8>& datagram)
{
    std::vector<u8> frame(SERIAL_FRAME_MAX);
    frame.resize(WriteSerialFrame(datagram.data(), (u32)datagram.size(), frame.data()));
    return frame;
}

// Feeds the line to one reader byte by byte. A return of 0 means that no datagram ended at that
// byte; another value is the size of the one now in out. The reader keeps its state between
// frames, so damage to one frame can reach into the next.
std::vector<std::vector<u8>> ReadFrames(const std::vector<u8>& line)
{
    SerialFrameReaderType reader;
    ResetSerialFrameReader(&reader);
    std::vector<std::vector<u8>> datagrams;
    u8 out[NET_DATAGRAM_MAX];
    for (u8 byte : line)
        if (u32 size = TakeSerialFrameByte(&reader, byte, out))
            datagrams.emplace_back(out, out + size);
    return datagrams;
}

// Values count up and wrap after 255: Bytes(256, 0) holds each byte value once, and Bytes(24,
// 0x7A) runs from 0x7A to 0x91, across 0x7D and 0x7E.
std::vector<u8> Bytes(u32 size, u8 first)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; i++)
        bytes[i] = (u8)(first + i);
    return bytes;
}

TEST(SerialFrameTest, FramesCarryEveryByteAndNoLineByteTravelsBare)
{
    // Covers the shortest datagram, each byte value, a run made wholly of flags, the special bytes
    // together, and the longest datagram allowed. The flag with bit 0x20 turned over must come
    // back as data and not as a flag.
    const std::vector<u8> datagrams[] = {
        {1},
        Bytes(256, 0),
        std::vector<u8>(40, SERIAL_FRAME_FLAG),
        {SERIAL_FRAME_ESCAPE, 0x11, 0x13, SERIAL_FRAME_FLAG ^ 0x20},
        Bytes(NET_DATAGRAM_MAX, 0x70),
    };
    std::vector<u8> line;
    for (const std::vector<u8>& datagram : datagrams) {
        std::vector<u8> frame = Frame(datagram);
        // At least eight bytes are added even when nothing needs escaping; the two flags checked
        // next are among them.
        ASSERT_GE(frame.size(), datagram.size() + 8);
        EXPECT_EQ(frame.front(), SERIAL_FRAME_FLAG);
        EXPECT_EQ(frame.back(), SERIAL_FRAME_FLAG);
        // Visits the bytes between the two flags. Writing i + 1 < size avoids subtracting from an
        // unsigned size.
        for (size_t i = 1; i + 1 < frame.size(); i++) {
            EXPECT_NE(frame[i], SERIAL_FRAME_FLAG);
            EXPECT_NE(frame[i], 0x11); // XON
            EXPECT_NE(frame[i], 0x13); // XOFF
        }
        // Frames are laid end to end, so one frame's closing flag is followed directly by the next
        // one's opening flag. That empty gap must not be read as a datagram.
        line.insert(line.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(ReadFrames(line), std::vector<std::vector<u8>>(std::begin(datagrams), std::end(datagrams)));
    u8 out[SERIAL_FRAME_MAX];
    // One byte over the limit is refused with a count of 0, not cut short.
    std::vector<u8> overlong(NET_DATAGRAM_MAX + 1);
    EXPECT_EQ(WriteSerialFrame(overlong.data(), (u32)overlong.size(), out), 0u);
}

TEST(SerialFrameTest, ADamagedFrameIsDroppedWholeAndTheNextOneIsRead)
{
    const std::vector<u8> first = Frame(Bytes(24, 0x7A)); // holds stuffed bytes
    const std::vector<u8> second = Frame(Bytes(24, 0x30));
    const std::vector<u8> firstDatagram = Bytes(24, 0x7A), secondDatagram = Bytes(24, 0x30);
    struct Damage {
        const char* name;
        // Nonzero deletes the byte, and the other two fields are then ignored.
        int drop;
        u8 value; // the byte put in its place (drop 0), xor-ed with 0 meaning "set"
        // An XOR mask, used when nonzero and in preference to value.
        u8 flip;
    } damages[] = {
        {"dropped", 1, 0, 0},        {"one bit", 0, 0, 0x01},        {"every bit", 0, 0, 0xFF},
        {"made a flag", 0, 0x7E, 0}, {"made an escape", 0, 0x7D, 0},
    };
    for (const Damage& damage : damages) {
        // Every position is hit in turn, including both flags and the second halves of escaped
        // bytes.
        for (size_t at = 0; at < first.size(); at++) {
            SCOPED_TRACE(std::string(damage.name) + " at " + std::to_string(at));
            std::vector<u8> line = first;
            // If the byte already has the value to be written there would be no damage, so that
            // position is skipped.
            if (damage.drop)
                line.erase(line.begin() + (long)at);
            else if (damage.flip)
                line[at] ^= damage.flip;
            else if (line[at] != damage.value)
                line[at] = damage.value;
            else
                continue;
            line.insert(line.end(), second.begin(), second.end());
            std::vector<std::vector<u8>> read = ReadFrames(line);
            // Whatever happened to the first frame, the second must be read, and it must be the
            // last thing read.
            ASSERT_FALSE(read.empty());
            EXPECT_EQ(read.back(), secondDatagram);
            // Only a flag lost or changed at either end can leave the first datagram whole.
            int atFlag = at == 0 || at == first.size() - 1;
            // Two datagrams are allowed but not required. With the closing flag dropped, for
            // instance, the second frame's opening flag can end the first.
            if (read.size() == 2) {
                EXPECT_TRUE(atFlag && read.front() == firstDatagram);
            }
            EXPECT_LE(read.size(), 2u);
        }
    }
    // Noise longer than any frame, then a frame.
    std::vector<u8> line(3 * SERIAL_FRAME_MAX, 0x55);
    // The noise holds no flag, so nothing marks its end until this frame's opening flag. The
    // reader has to survive the excess and start afresh there.
    line.insert(line.end(), second.begin(), second.end());
    EXPECT_EQ(ReadFrames(line), std::vector<std::vector<u8>>{secondDatagram});
}

TEST(SerialPortTest, TheAddressSettingsReachTheTerminal)
{
    PtyExchange exchange;
    int line = exchange.AddLine(0);
    ASSERT_GE(line, 0);
    const char* path = exchange.lines[line].path.c_str();
    // The flags ShapeSerialLine is checked on, as one mask.
    const tcflag_t shape = CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;
    const tcflag_t kept = CSTOPB | CRTSCTS; // a pseudo-terminal keeps no parity
    // After the rate come the stop bits, the parity and the flow control. In the rows, stop
    // settings 1 and 2 both give CSTOPB; parity 1 is odd, 2 even, and 3 adds CMSPAR to odd; flow 1
    // is XON/XOFF, while 2, 3 and 4 all turn on CRTSCTS.
    struct Case {
        SerialSettingsType settings;
        speed_t speed;
        tcflag_t on; // of the flags in shape
        int softwareFlow;
    } cases[] = {
        {{1, 57600, 0, 0, 4}, B57600, CRTSCTS, 0},
        {{1, 115200, 2, 1, 0}, B115200, CSTOPB | PARENB | PARODD, 0},
        {{1, 19200, 1, 2, 1}, B19200, CSTOPB | PARENB, 1},
        {{1, 38400, 0, 3, 2}, B38400, PARENB | PARODD | CMSPAR | CRTSCTS, 0},
        {{1, 57600, 0, 0, 3}, B57600, CRTSCTS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baudRate);
        termios shaped = {};
        // Starts with all the flags set, so the function must clear the ones the settings do not
        // ask for as well as set the others.
        shaped.c_cflag = shape;
        ASSERT_EQ(ShapeSerialLine(&shaped, &c.settings), 1);
        EXPECT_EQ(shaped.c_cflag & shape, c.on);
        EXPECT_EQ(shaped.c_cflag & (CS8 | CLOCAL | CREAD), (tcflag_t)(CS8 | CLOCAL | CREAD));
        int device = OpenSerialDevice(path, &c.settings);
        ASSERT_GE(device, 0);
        termios now;
        // The settings are read back through the exchange's own descriptor of the same terminal,
        // which shows that they reached the device and not merely a local structure.
        ASSERT_EQ(tcgetattr(exchange.lines[line].slave, &now), 0);
        EXPECT_EQ(cfgetospeed(&now), c.speed);
        EXPECT_EQ(now.c_cflag & kept, c.on & kept);
        // Software flow control needs both directions: one of IXON and IXOFF alone does not count.
        EXPECT_EQ((now.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.softwareFlow == 1);
        EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
        close(device);
    }
    // Rates without a standard terminal speed are set exactly; settings out of range are refused.
    for (u32 rate : {14400u, 56000u, 128000u, 256000u}) {
        SerialSettingsType settings = {1, rate, 0, 0, 4};
        int device = OpenSerialDevice(path, &settings);
        EXPECT_GE(device, 0) << rate;
        close(device);
    }
    // One value past each range: a rate of 0, stop bits 3, parity 4 and flow control 5. The
    // accepted ranges are therefore 0 to 2, 0 to 3 and 0 to 4.
    const SerialSettingsType refused[] = {
        {1, 0, 0, 0, 4}, {1, 57600, 3, 0, 4}, {1, 57600, 0, 4, 4}, {1, 57600, 0, 0, 5}};
    for (const SerialSettingsType& settings : refused)
        EXPECT_EQ(OpenSerialDevice(path, &settings), -1);
    EXPECT_EQ(OpenSerialDevice("/nonexistent/ttyS0", &cases[0].settings), -1);
}

// Collects the provider names in the order they are offered. The callback is a plain function
// pointer and cannot capture, so the vector travels through context; returning 1 keeps the
// enumeration going.
std::vector<std::string> ProviderNames()
{
    std::vector<std::string> names;
    HostNetEnumConnections(
        [](const HostGuidType*, const void* address, u32 size, const char* name, void* context) -> int {
            HostNetType* net = HostNetCreate();
            // Every offered address names its provider; the line ones need their settings too.
            u32 result = HostNetInitializeConnection(net, address, size, 0);
            EXPECT_TRUE(result == HNET_OK || result == HNETERR_INVALIDARG) << name;
            HostNetRelease(net);
            ((std::vector<std::string>*)context)->push_back(name);
            return 1;
        },
        &names);
    return names;
}

TEST(SerialProviderTest, TheLineProvidersAreOfferedWhereADeviceExistsAndCheckTheirAddresses)
{
    PtyExchange exchange;
    static const char* const none[] = {""};
    // With a device count of 0 only the TCP/IP provider may be offered.
    HostNetSetSerialDevices(none, 0);
    EXPECT_EQ(ProviderNames(), std::vector<std::string>{"Internet TCP/IP Connection"});
    exchange.AddLine(0);
    exchange.AddLine(0);
    // From here the two pseudo-terminals are the device list, and the addresses below are judged
    // against it.
    exchange.UseAsDevices();
    EXPECT_EQ(ProviderNames(),
              (std::vector<std::string>{"Internet TCP/IP Connection", "Modem Connection", "Serial Connection"}));
    const char* device = exchange.lines[0].path.c_str();
    // Serial ports count from 1, so two devices make 1 and 2 valid and leave 0 and 3 out. A modem
    // is named by its path and must be one of the listed devices; its number must pass the dial
    // rules as well.
    struct Case {
        const char* name;
        std::vector<u8> address;
        u32 result;
    } cases[] = {
        {"port 1", SerialAddress(1), HNET_OK},
        {"port 2", SerialAddress(2, 115200, 2, 2, 1), HNET_OK},
        {"port 3 of two devices", SerialAddress(3), HNETERR_INVALIDARG},
        {"port 0", SerialAddress(0), HNETERR_INVALIDARG},
        {"parity 4", SerialAddress(1, 57600, 0, 4), HNETERR_INVALIDARG},
        {"no settings", ConnectionAddress(hostNetSerialProvider, ""), HNETERR_INVALIDARG},
        {"a listed modem", ModemAddress(device, "555 0100"), HNET_OK},
        {"a modem with no number", ModemAddress(device, ""), HNET_OK},
        {"no modem: only the list", ConnectionAddress(hostNetModemProvider, ""), HNET_OK},
        {"an unlisted device", ModemAddress("/dev/null", "5550100"), HNETERR_INVALIDARG},
        {"a number with a command", ModemAddress(device, "555;H0"), HNETERR_INVALIDARG},
    };
    for (const Case& c : cases) {
        HostNetType* net = HostNetCreate();
        EXPECT_EQ(HostNetInitializeConnection(net, c.address.data(), (u32)c.address.size(), 0), c.result) << c.name;
        HostNetRelease(net);
    }
}

TEST(ModemTest, TheNumberDialledHoldsOnlyDialCharacters)
{
    // Spaces, brackets and hyphens are dropped and letters become capitals. One character outside
    // the dial set refuses the whole number instead of being skipped, so a semicolon or carriage
    // return cannot carry a further command to the modem. A number with nothing left after the
    // dropping is refused too, as is one of 64 digits.
    struct Case {
        const char* number;
        const char* dial; // null: refused
    } cases[] = {
        {"555 0100", "5550100"},
        {"(01632) 960-123", "01632960123"},
        {"9,w555*70#", "9,W555*70#"},
        {"p123t45!@", "P123T45!@"},
        {"", nullptr},
        {" - ", nullptr},
        {"555;H0", nullptr},
        {"555\rATH", nullptr},
        {"+44 555", nullptr},
        {"555&F", nullptr},
        {"S0=1", nullptr},
        {"1234567890123456789012345678901234567890123456789012345678901234", nullptr},
    };
    for (const Case& c : cases) {
        char dial[MODEM_DIAL_SIZE] = "untouched";
        EXPECT_EQ(MakeDialString(c.number, dial), c.dial != nullptr) << c.number;
        // The buffer is compared only on success; after a refusal its content is not specified
        // here.
        if (c.dial) {
            EXPECT_STREQ(dial, c.dial);
        }
    }
}

std::vector<std::string> ModemNames(HostNetType* net)
{
    // Asks twice: the first call, with no buffer, must fail and report the size needed, and the
    // second fills a buffer of that size. A reported size of 0 means an empty list, and the second
    // call is left out.
    u32 size = 0;
    EXPECT_EQ(HostNetGetPlayerAddress(net, HNET_SYSTEM, nullptr, &size), HNETERR_BUFFERTOOSMALL);
    if (!size)
        return {};
    std::vector<u8> list(size);
    EXPECT_EQ(HostNetGetPlayerAddress(net, HNET_SYSTEM, list.data(), &size), HNET_OK);
    std::vector<std::string> names;
    HostNetEnumAddress(
        list.data(), size,
        [](const HostGuidType* type, u32 size, const void* data, void* context) -> int {
            // Each entry must be of the modem type. strnlen keeps the read within the entry's
            // size, whether or not a terminator is included in it.
            EXPECT_TRUE(HostGuidEqual(type, &hostNetAddressModem));
            ((std::vector<std::string>*)context)
                ->push_back(std::string((const char*)data, strnlen((const char*)data, size)));
            return 1;
        },
        &names);
    return names;
}

TEST(ModemTest, TheModemListHoldsTheDevicesThatAnswerOk)
{
    PtyExchange exchange;
    int answers = exchange.AddLine(1);
    int refuses = exchange.AddLine(1);
    int silent = exchange.AddLine(1);
    // The replies are set before Start, so they are in place when the first probe arrives.
    exchange.lines[refuses].probeReply = "ERROR";
    exchange.lines[silent].probeReply = "";
    exchange.UseAsDevices();
    exchange.Start();
    HostNetType* net = HostNetCreate();
    std::vector<u8> address = ConnectionAddress(hostNetModemProvider, "");
    ASSERT_EQ(HostNetInitializeConnection(net, address.data(), (u32)address.size(), 0), HNET_OK);
    EXPECT_EQ(ModemNames(net), std::vector<std::string>{exchange.lines[answers].path});
    // Each device is probed exactly once, including the ones that do not make the list.
    for (int line : {answers, refuses, silent})
        EXPECT_EQ(exchange.Commands(line), std::vector<std::string>{"AT"});
    HostNetRelease(net);
    // Any other provider's player 0 has no modems.
    HostNetType* serial = HostNetCreate();
    // The serial provider reports a size of 0 for the same question, so ModemNames returns early.
    address = SerialAddress(1);
    ASSERT_EQ(HostNetInitializeConnection(serial, address.data(), (u32)address.size(), 0), HNET_OK);
    EXPECT_TRUE(ModemNames(serial).empty());
    HostNetRelease(serial);
}

HostNetSessionDescType LineSession(const char* name)
{
    HostNetSessionDescType desc = {};
    desc.application = lineApplication;
    desc.maxPlayers = 2;
    desc.flags = HNET_SESSION_MIGRATEHOST;
    CopyString(desc.name, name, sizeof desc.name);
    return desc;
}

// Returning 0 ends the enumeration at the first call. A call without a session leaves the caller's
// description alone, which is how SearchLine can tell that nothing was found.
int KeepFirstSession(const HostNetSessionDescType* session, u32*, u32, void* context)
{
    if (session)
        *(HostNetSessionDescType*)context = *session;
    return 0;
}

// The caller owns the object and must release it. EXPECT is used because a fatal ASSERT cannot
// stand in a function that returns a value.
HostNetType* Initialised(const std::vector<u8>& address)
{
    HostNetType* net = HostNetCreate();
    EXPECT_EQ(HostNetInitializeConnection(net, address.data(), (u32)address.size(), 0), HNET_OK);
    return net;
}

// Searches until the call or the search settles; the last result.
u32 SearchLine(HostNetType* net, HostNetSessionDescType* found)
{
    HostNetSessionDescType search = LineSession("");
    u32 result = HNETERR_CONNECTING;
    WaitUntil(
        [&] {
            // Cleared before every attempt, because a filled name is the sign that a session was
            // found.
            found->name[0] = 0;
            result = HostNetEnumSessions(net, &search, 500, KeepFirstSession, found,
                                         HNET_ENUM_AVAILABLE | HNET_ENUM_RETURNSTATUS);
            // Still connecting, or successful with no session yet, means try again. Any other
            // error ends the wait and is returned.
            return result != HNETERR_CONNECTING && (result != HNET_OK || found->name[0]);
        },
        10000);
    return result;
}

struct Exchanged {
    std::vector<std::string> atHost, atMember;
};

// Returns the next message from a player and throws away system messages on the way. An empty
// string means that nothing is waiting.
std::string TakeText(HostNetType* net)
{
    u8 bytes[HNET_MAX_MESSAGE];
    u32 from = 0, to = 0, size = sizeof bytes;
    while (HostNetReceive(net, &from, &to, HNET_RECEIVE_ALL, bytes, &size) == HNET_OK) {
        if (from != HNET_SYSTEM)
            return std::string((const char*)bytes, size);
        // The receive call uses size for both capacity and result, so it must be restored before
        // the next call or a short message would shrink the buffer on offer.
        size = sizeof bytes;
    }
    return "";
}

// Hosts on the first object, joins with the second, and checks that every
// message each sends arrives whole, in order, until the last one.
void PlayOver(HostNetType* host, HostNetType* member, u32 (*search)(HostNetType*, HostNetSessionDescType*))
{
    // A failed ASSERT leaves only this function; the caller still goes on to release both objects.
    HostNetSessionDescType desc = LineSession("Cable");
    ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
    u32 hostId = 0, memberId = 0;
    ASSERT_EQ(HostNetCreatePlayer(host, &hostId, "H", "Host", nullptr, 0), HNET_OK);
    HostNetSessionDescType found = {};
    ASSERT_EQ(search(member, &found), HNET_OK);
    EXPECT_STREQ(found.name, "Cable");
    EXPECT_EQ(found.maxPlayers, 2u);
    ASSERT_EQ(HostNetOpen(member, &found, HNET_OPEN_JOIN), HNET_OK);
    ASSERT_EQ(HostNetCreatePlayer(member, &memberId, "M", "Member", nullptr, 0), HNET_OK);
    // Joining takes time to show: the member waits until its own view of the session counts both
    // players.
    ASSERT_TRUE(WaitUntil([&] {
        HostNetSessionDescType now;
        return HostNetGetSessionDesc(member, &now) == HNET_OK && now.currentPlayers == 2;
    }));
    // A third machine has no room on a line.
    HostNetSessionDescType now;
    ASSERT_EQ(HostNetGetSessionDesc(host, &now), HNET_OK);
    EXPECT_EQ(now.currentPlayers, 2u);
    // Each side sends numbered texts until the other has the last one; lost ones are sent again.
    for (auto [from, fromId, to] : {std::tuple{host, hostId, member}, std::tuple{member, memberId, host}}) {
        // The number being sent, and also the count the receiver has accepted. If message 3 is
        // lost, next stays 3 and the next poll sends it again. If it arrives twice, the second
        // copy has 3 < 4 and is passed over. The wait ends after messages 0 to 39.
        int next = 0;
        std::string last;
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The line's own bytes ride along: flags, escapes and the flow-control pair.
                std::string text = "message " + std::to_string(next) + " \x7E\x7D\x11\x13";
                HostNetSend(from, fromId, HNET_ALLPLAYERS, 0, text.data(), (u32)text.size());
                for (std::string got = TakeText(to); !got.empty(); got = TakeText(to)) {
                    EXPECT_EQ(got.rfind("message ", 0), 0u) << got;
                    EXPECT_EQ(got.substr(got.size() - 4), "\x7E\x7D\x11\x13");
                    // Skips the eight characters of "message "; stoi stops at the space before the
                    // special bytes.
                    int number = std::stoi(got.substr(8));
                    EXPECT_LE(number, next);
                    if (number == next)
                        next++;
                }
                return next == 40;
            },
            20000));
    }
}

u32 SearchCable(HostNetType* net, HostNetSessionDescType* found)
{
    return SearchLine(net, found);
}

TEST(SerialSessionTest, TwoMachinesPlayOverACableThatLosesAndDamagesBytes)
{
    // Nonzero first and second damage fields belong to the dropping and flipping cases. The last
    // case repeats the clean line with flow control 1, where 0x11 and 0x13 have a meaning of their
    // own, so the same bytes inside messages must not be taken for flow control.
    struct Case {
        const char* name;
        LineDamageType damage;
        u32 flowControl;
    } cases[] = {
        {"clean", {0, 0, 1}, 4},
        {"dropping", {2, 0, 7}, 4},
        {"flipping", {0, 2, 11}, 4},
        {"XON/XOFF on both ends", {0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyExchange exchange;
        exchange.AddLine(0);
        exchange.AddLine(0);
        exchange.Cable(0, 1);
        exchange.damage = c.damage;
        exchange.UseAsDevices();
        exchange.Start();
        // Port 1 and port 2 are the two ends of the cable joined above. Both sides use the same
        // rate and flow control.
        HostNetType* host = Initialised(SerialAddress(1, 57600, 0, 0, c.flowControl));
        HostNetType* member = Initialised(SerialAddress(2, 57600, 0, 0, c.flowControl));
        PlayOver(host, member, SearchCable);
        // The player is reached over the line: its address names the provider alone.
        u8 address[64];
        u32 size = sizeof address;
        ASSERT_EQ(HostNetGetPlayerAddress(member, 2, address, &size), HNET_OK);
        EXPECT_EQ(size, 36u);
        // Both objects are released while the exchange still exists; it is destroyed at the end of
        // the loop body.
        HostNetRelease(member);
        HostNetRelease(host);
    }
}

TEST(ModemTest, EachAnswerToTheDialLeadsToItsOutcome)
{
    // The reply is what the member's modem says after dialling. The refusals must surface as the
    // search result, and only CONNECT leads on to a full session.
    struct Case {
        const char* reply;
        u32 result;
    } cases[] = {
        {"NO CARRIER", HNETERR_NOCONNECTION},
        {"BUSY", HNETERR_BUSY},
        {"NO DIALTONE", HNETERR_NOCONNECTION},
        {"CONNECT 57600", HNET_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        PtyExchange exchange;
        int hostLine = exchange.AddLine(1);
        int memberLine = exchange.AddLine(1);
        exchange.Telephone(hostLine, memberLine);
        exchange.lines[memberLine].dialReply = c.reply;
        exchange.UseAsDevices();
        exchange.Start();
        HostNetType* host = Initialised(ModemAddress(exchange.lines[hostLine].path.c_str(), ""));
        HostNetType* member = Initialised(ModemAddress(exchange.lines[memberLine].path.c_str(), "(555) 0100"));
        if (c.result == HNET_OK) {
            PlayOver(host, member, SearchLine);
            // The host sends just the auto-answer command. The member's number arrives stripped of
            // its punctuation, behind the tone-dial command.
            EXPECT_EQ(exchange.Commands(hostLine), std::vector<std::string>{"ATS0=1"});
            EXPECT_EQ(exchange.Commands(memberLine), std::vector<std::string>{"ATDT5550100"});
        } else {
            // A session really is being hosted here, so an empty name shows that the failed call
            // kept the member from it.
            HostNetSessionDescType desc = LineSession("Waiting");
            ASSERT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNET_OK);
            HostNetSessionDescType found = {};
            EXPECT_EQ(SearchLine(member, &found), c.result);
            EXPECT_STREQ(found.name, "");
            // The next search calls again.
            EXPECT_EQ(SearchLine(member, &found), c.result);
            // SearchLine may poll many times while a call is in progress, yet each search dials
            // once: two searches, two commands.
            EXPECT_EQ(exchange.Commands(memberLine), (std::vector<std::string>{"ATDT5550100", "ATDT5550100"}));
        }
        HostNetRelease(member);
        HostNetRelease(host);
    }
}

TEST(ModemTest, HostingNeedsTheModemToAnswerByItselfAndSearchingNeedsANumber)
{
    PtyExchange exchange;
    int line = exchange.AddLine(1);
    exchange.lines[line].answerReply = "ERROR";
    exchange.UseAsDevices();
    exchange.Start();
    const char* device = exchange.lines[line].path.c_str();
    HostNetType* host = Initialised(ModemAddress(device, ""));
    HostNetSessionDescType desc = LineSession("Refused");
    // Hosting depends on the modem accepting auto-answer. Its ERROR reply therefore fails the open
    // itself, before a session exists.
    EXPECT_EQ(HostNetOpen(host, &desc, HNET_OPEN_CREATE), HNETERR_CANTCREATESESSION);
    HostNetSessionDescType found = {};
    EXPECT_EQ(HostNetEnumSessions(host, &desc, 100, KeepFirstSession, &found, HNET_ENUM_RETURNSTATUS),
              HNETERR_NOCONNECTION);
    HostNetRelease(host);
    // Only the auto-answer command was sent: no dial without a number.
    EXPECT_EQ(exchange.Commands(line), std::vector<std::string>{"ATS0=1"});
}

} // namespace
