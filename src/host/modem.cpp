/*
 * Runs a modem with AT commands on a serial port as a network link: it dials or waits for a call,
 * then carries framed datagrams over the line. OpenModemLink returns while the call is still being
 * set up; the receive function reads the modem's result lines and moves the status on, so a link
 * connects only while its owner keeps receiving. After the CONNECT line the same stream holds
 * frames instead of text. A mutex keeps sends apart, and the status is atomic.
 */
#include "host/modem.h"

#include "host/serialport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unistd.h>

// The line size counts the closing zero, so 127 characters fit. The reply limit covers a command's
// whole answer, not each line.
enum : u32 { MODEM_LINE_SIZE = 128, MODEM_REPLY_LIMIT_MS = 2000 };

static const SerialSettingsType modemLine = {1, 57600, 0, 0, 4};

// A steady clock, so setting the system time does not move the deadlines.
static u64 NowMs()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

struct ModemLineType {
    char text[MODEM_LINE_SIZE];
    u32 size;
};

// Takes buffered bytes up to the end of a line that is not empty; 1 when one is whole.
static int TakeModemLine(SerialStreamType* stream, ModemLineType* line)
{
    // Modems frame replies with CR and LF, and empty lines are skipped, so "\r\nOK\r\n" yields one
    // "OK". An unfinished line stays in the buffer for the next call.
    while (stream->inputAt < stream->inputSize) {
        char byte = (char)stream->input[stream->inputAt++];
        if (byte == '\r' || byte == '\n') {
            if (line->size)
                return 1;
            continue;
        }
        // Characters beyond the limit are dropped, but the line still ends at its CR or LF.
        if (line->size < MODEM_LINE_SIZE - 1) {
            line->text[line->size++] = byte;
            line->text[line->size] = 0;
        }
    }
    return 0;
}

static int ReadModemLine(SerialStreamType* stream, ModemLineType* line, u64 deadline)
{
    line->size = 0;
    line->text[0] = 0;
    for (;;) {
        if (TakeModemLine(stream, line))
            return 1;
        // The deadline spans all the fills, so a slow trickle of bytes cannot stretch the wait. A
        // fill that returns 0 ends it too.
        u64 now = NowMs();
        if (now >= deadline || !FillSerialStream(stream, (u32)(deadline - now)))
            return 0;
    }
}

static int StartsWith(const char* text, const char* start)
{
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// Sends the command and waits for "OK"; the command's echo and other lines are passed over.
static int CommandAnswered(SerialStreamType* stream, const char* command)
{
    if (!WriteSerialBytes(stream, (const u8*)command, (u32)std::strlen(command)))
        return 0;
    u64 deadline = NowMs() + MODEM_REPLY_LIMIT_MS;
    ModemLineType line;
    while (ReadModemLine(stream, &line, deadline)) {
        // Whole lines are compared, so the echoed command is not taken for the answer.
        if (std::strcmp(line.text, "OK") == 0)
            return 1;
        if (std::strcmp(line.text, "ERROR") == 0)
            return 0;
    }
    return 0;
}

int ProbeModem(const char* path)
{
    int device = OpenSerialDevice(path, &modemLine);
    if (device < 0)
        return 0;
    SerialStreamType stream;
    StartSerialStream(&stream, device);
    int answered = CommandAnswered(&stream, "AT\r");
    // Closed whatever the answer was; the probe keeps nothing open.
    close(device);
    return answered;
}

// Upper-cases letters and drops separators: "12-34 w5" becomes "1234W5". Returns 0 for any other
// character, for a number that is too long or for one with nothing left; dial may then lack its
// closing zero. dial needs room for MODEM_DIAL_SIZE characters.
int MakeDialString(const char* number, char* dial)
{
    u32 size = 0;
    for (const char* at = number; *at; at++) {
        char c = *at >= 'a' && *at <= 'z' ? (char)(*at - 'a' + 'A') : *at;
        if (std::strchr(" -().", c))
            continue;
        if (!((c >= '0' && c <= '9') || std::strchr("*#,!@WPT", c)) || size >= MODEM_DIAL_SIZE - 1)
            return 0;
        dial[size++] = c;
    }
    dial[size] = 0;
    return size != 0;
}

u32 ModemCallOutcome(const char* line, int answering)
{
    static const struct {
        const char* line;
        u32 result;
    } failures[] = {{"NO CARRIER", HNETERR_NOCONNECTION},  {"BUSY", HNETERR_BUSY},
                    {"NO DIALTONE", HNETERR_NOCONNECTION}, {"NO DIAL TONE", HNETERR_NOCONNECTION},
                    {"NO ANSWER", HNETERR_NOCONNECTION},   {"ERROR", HNETERR_UNAVAILABLE}};
    // Only the start is compared, since modems often add the speed, as in "CONNECT 57600".
    if (StartsWith(line, "CONNECT"))
        return HNET_OK;
    if (answering)
        return HNETERR_CONNECTING; // a call that failed: wait for the next one
    for (const auto& failure : failures)
        if (std::strcmp(line, failure.line) == 0)
            return failure.result;
    // Other lines, such as the command's echo, leave the call in progress.
    return HNETERR_CONNECTING;
}

// ---- The link ----

struct ModemLinkType {
    std::mutex sending;
    SerialStreamType stream;
    int answering;
    std::atomic<u32> status;
    // Kept between receive calls, because a result line may arrive in pieces.
    ModemLineType line;
};

static ModemLinkType* LinkOf(NetLinkType* link)
{
    return (ModemLinkType*)NetLinkState(link);
}

static int SendModemDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size)
{
    (void)to;
    ModemLinkType* modem = LinkOf(link);
    std::lock_guard<std::mutex> hold(modem->sending);
    if (modem->status != HNET_OK)
        return 1; // lost on the way, as before a line is up
    return SendSerialFrame(&modem->stream, data, size);
}

static int BroadcastModemDatagram(NetLinkType* link, u16 port, const u8* data, u32 size)
{
    // The line has a single peer, so a broadcast is an ordinary send.
    return SendModemDatagram(link, {0, port}, data, size);
}

// Follows the call's result lines until the time-out or the connection.
static void FollowCall(ModemLinkType* modem, u64 deadline)
{
    while (modem->status == HNETERR_CONNECTING) {
        if (!TakeModemLine(&modem->stream, &modem->line)) {
            u64 now = NowMs();
            if (now >= deadline || !FillSerialStream(&modem->stream, (u32)(deadline - now)))
                return;
            continue;
        }
        // A CONNECT line ends the loop at once, and bytes buffered behind it are left for the
        // frame reader.
        modem->status = ModemCallOutcome(modem->line.text, modem->answering);
        // TakeModemLine appends at size, so the next line has to start from 0.
        modem->line.size = 0;
    }
}

static u32 ReceiveModemDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs)
{
    ModemLinkType* modem = LinkOf(link);
    // One deadline for both the call's progress and the frame, so the caller's time-out holds for
    // the two together.
    u64 deadline = NowMs() + timeoutMs;
    *from = serialPeerAddress;
    FollowCall(modem, deadline);
    if (modem->status != HNET_OK) {
        // A failed call: what the line still says is passed over.
        modem->stream.inputAt = modem->stream.inputSize;
        u64 now = NowMs();
        // The fill serves as the wait for the time left; what it brings in is thrown away below.
        if (now < deadline)
            FillSerialStream(&modem->stream, (u32)(deadline - now));
        modem->stream.inputAt = modem->stream.inputSize;
        return 0;
    }
    u64 now = NowMs();
    return ReceiveSerialFrame(&modem->stream, buffer, now < deadline ? (u32)(deadline - now) : 0);
}

static u32 ModemLinkStatus(NetLinkType* link)
{
    return LinkOf(link)->status;
}

// Closing the device drops DTR, which hangs the modem up.
static void CloseModemLink(NetLinkType* link)
{
    ModemLinkType* modem = LinkOf(link);
    close(modem->stream.device);
    delete modem;
}

static const NetLinkOpsType modemOps = {SendModemDatagram, BroadcastModemDatagram, ReceiveModemDatagram, CloseModemLink,
                                        ModemLinkStatus};

NetLinkType* OpenModemLink(const char* path, const char* dial)
{
    int device = OpenSerialDevice(path, &modemLine);
    if (device < 0)
        return nullptr;
    ModemLinkType* modem = new ModemLinkType;
    StartSerialStream(&modem->stream, device);
    modem->answering = dial == nullptr;
    modem->status = HNETERR_CONNECTING;
    modem->line.size = 0;
    modem->line.text[0] = 0;
    // "ATDT", the CR and the closing zero add 6 to the number's MODEM_DIAL_SIZE - 1 characters at
    // most, so the command fits.
    char command[MODEM_DIAL_SIZE + 8];
    std::snprintf(command, sizeof command, "ATDT%s\r", dial ? dial : "");
    // Dialling does not wait here: its answer is the call's result, which FollowCall reads later.
    // Without a number, S0=1 makes the modem pick up after one ring, and its "OK" is awaited.
    int started = dial ? WriteSerialBytes(&modem->stream, (const u8*)command, (u32)std::strlen(command))
                       : CommandAnswered(&modem->stream, "ATS0=1\r");
    if (!started) {
        close(device);
        delete modem;
        return nullptr;
    }
    // The link holds the state from here on, and CloseModemLink deletes it; on the failure path
    // above it is freed at once.
    return MakeNetLink(&modemOps, serialOwnAddress, modem);
}
