/*
 * Joins pseudo-terminals in pairs, so that code using serial ports or modems can be run without
 * the hardware. A worker thread reads the master side of the lines: a line that carries passes its
 * bytes to its partner, damaged at the rates set, while the others are read as modem commands
 * until a dial connects them. Add and join the lines before Start, because the worker walks them
 * without the lock; the lock keeps Commands apart from the serving of bytes.
 */
#include "support/ptylines.h"

#include "host/net.h"
#include "host/net_wire.h"

#include <cstring>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyExchange::~PtyExchange()
{
    // The worker must end before the descriptors close, or it could poll and read closed ones. Its
    // poll gives up after 10 ms, so it soon sees the flag.
    stop = 1;
    if (worker.joinable())
        worker.join();
    for (PtyLineType& line : lines) {
        close(line.master);
        close(line.slave);
    }
    HostNetSetSerialDevices(nullptr, 0);
}

int PtyExchange::AddLine(int modem)
{
    PtyLineType line;
    char name[256];
    if (openpty(&line.master, &line.slave, name, nullptr, nullptr) != 0)
        return -1;
    // Raw mode stops the terminal from echoing, changing line ends or holding bytes back for a
    // full line, which would spoil binary traffic.
    termios settings;
    tcgetattr(line.slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(line.slave, TCSANOW, &settings);
    line.path = name;
    line.modem = modem;
    lines.push_back(line);
    return (int)lines.size() - 1;
}

// A cable carries from the start, so nothing sent on these lines is read as a command.
void PtyExchange::Cable(int a, int b)
{
    lines[a].partner = b;
    lines[b].partner = a;
    lines[a].carrying = lines[b].carrying = 1;
}

// Only names the two ends; neither carries until a dial succeeds in Command.
void PtyExchange::Telephone(int a, int b)
{
    lines[a].partner = b;
    lines[b].partner = a;
}

void PtyExchange::Start()
{
    worker = std::thread([this] {
        while (!stop)
            Serve();
    });
}

void PtyExchange::UseAsDevices()
{
    std::vector<const char*> paths;
    for (const PtyLineType& line : lines)
        paths.push_back(line.path.c_str());
    HostNetSetSerialDevices(paths.data(), (u32)paths.size());
}

std::vector<std::string> PtyExchange::Commands(int line)
{
    std::lock_guard<std::mutex> hold(lock);
    return lines[line].commands;
}

u32 PtyExchange::Random()
{
    // A xorshift step: the same seed gives the same sequence of damage. From 0 it would give 0 for
    // ever, hence the 1.
    u32 x = damage.seed ? damage.seed : 1;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    damage.seed = x;
    return x;
}

void PtyExchange::Serve()
{
    std::vector<pollfd> waiting;
    for (const PtyLineType& line : lines)
        waiting.push_back({line.master, POLLIN, 0});
    if (poll(waiting.data(), waiting.size(), 10) <= 0)
        return;
    for (size_t i = 0; i < waiting.size(); i++) {
        if (!(waiting[i].revents & POLLIN))
            continue;
        u8 bytes[512];
        ssize_t got = read(lines[i].master, bytes, sizeof bytes);
        if (got > 0) {
            std::lock_guard<std::mutex> hold(lock);
            ServeLine((int)i, bytes, (u32)got);
        }
    }
}

void PtyExchange::ServeLine(int index, const u8* bytes, u32 size)
{
    for (u32 i = 0; i < size; i++) {
        PtyLineType& line = lines[index];
        // Asked anew for each byte, since a command can connect the line in the middle of a block:
        // in "ATDT5\rxyz", once the dial succeeds, xyz goes to the partner.
        if (line.carrying) {
            Carry(index, bytes + i, size - i);
            return;
        }
        if (bytes[i] == '\r') {
            Command(index);
            lines[index].command.clear();
        } else if (bytes[i] != '\n') {
            line.command += (char)bytes[i];
        }
    }
}

void PtyExchange::Reply(int index, const std::string& text)
{
    std::string bytes = "\r\n" + text + "\r\n";
    (void)!write(lines[index].master, bytes.data(), bytes.size());
}

void PtyExchange::Command(int index)
{
    PtyLineType& line = lines[index];
    line.commands.push_back(line.command);
    if (line.command == "AT") {
        if (!line.probeReply.empty())
            Reply(index, line.probeReply);
    } else if (line.command == "ATS0=1") {
        // Only a line whose set reply is exactly OK can be called later; with another reply, a
        // dial to it never connects.
        line.autoAnswer = line.answerReply == "OK";
        Reply(index, line.answerReply);
    } else if (line.command.rfind("ATDT", 0) == 0) {
        Reply(index, line.dialReply);
        // The dialler has its reply in any case. The call goes through only when that reply begins
        // with CONNECT and the partner exists and answers by itself; the partner then reads RING
        // and CONNECT before both lines turn to carrying.
        if (line.dialReply.rfind("CONNECT", 0) != 0 || line.partner < 0 || !lines[line.partner].autoAnswer)
            return;
        Reply(line.partner, "RING");
        Reply(line.partner, "CONNECT 57600");
        line.carrying = lines[line.partner].carrying = 1;
    } else {
        Reply(index, "ERROR");
    }
}

void PtyExchange::Carry(int index, const u8* bytes, u32 size)
{
    int partner = lines[index].partner;
    if (partner < 0)
        return;
    std::vector<u8> out;
    for (u32 i = 0; i < size; i++) {
        // Rates are in thousandths: 5 loses about one byte in 200. A rate of 0 draws no number, so
        // it leaves the sequence for the other kind of damage as it was.
        if (damage.dropPerMille && Random() % 1000 < damage.dropPerMille)
            continue;
        u8 byte = bytes[i];
        // The mask is 1 to 255, never 0, so a byte chosen here does change.
        if (damage.flipPerMille && Random() % 1000 < damage.flipPerMille)
            byte ^= (u8)(1 + Random() % 255);
        out.push_back(byte);
    }
    (void)!write(lines[partner].master, out.data(), out.size());
}

static std::vector<u8> Address(const HostGuidType& provider, const std::vector<HostNetAddressElementType>& rest)
{
    u8 guid[16];
    NetWriterType writer = {guid, sizeof guid, 0, 0};
    PutNetGuid(&writer, &provider);
    std::vector<HostNetAddressElementType> elements = {{hostNetAddressProvider, 16, guid}};
    elements.insert(elements.end(), rest.begin(), rest.end());
    u32 size = 0;
    HostNetCreateCompoundAddress(elements.data(), (u32)elements.size(), nullptr, &size);
    std::vector<u8> address(size);
    HostNetCreateCompoundAddress(elements.data(), (u32)elements.size(), address.data(), &size);
    return address;
}

std::vector<u8> SerialAddress(u32 port, u32 baudRate, u32 stopBits, u32 parity, u32 flowControl)
{
    // Five values of 32 bits fill the 20 bytes exactly.
    u8 settings[20];
    NetWriterType writer = {settings, sizeof settings, 0, 0};
    for (u32 value : {port, baudRate, stopBits, parity, flowControl})
        PutNetU32(&writer, value);
    return Address(hostNetSerialProvider, {{hostNetAddressComPort, sizeof settings, settings}});
}

std::vector<u8> ModemAddress(const char* modem, const char* phone)
{
    // Both fields are sent at their full 256 bytes, not just the text, so they start zeroed.
    char name[256] = {}, number[256] = {};
    CopyString(name, modem, sizeof name);
    CopyString(number, phone, sizeof number);
    return Address(hostNetModemProvider,
                   {{hostNetAddressModem, sizeof name, name}, {hostNetAddressPhone, sizeof number, number}});
}
