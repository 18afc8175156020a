// Serial lines for the tests: pseudo-terminal pairs whose far ends are
// served by one exchange thread, either as a cable to another line (with
// bytes dropped or flipped on the way) or as a scripted Hayes modem.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HostGuidType;

struct PtyLineType {
    int master = -1;
    int slave = -1; // held open, raw, so that the line stays up between users
    std::string path;
    // A modem answers commands until a call connects; a cable carries bytes from the start.
    int modem = 0;
    std::string probeReply = "OK";  // to "AT"
    std::string answerReply = "OK"; // to "ATS0=1"
    std::string dialReply = "CONNECT 57600";
    std::vector<std::string> commands;
    int autoAnswer = 0;
    int carrying = 0;
    int partner = -1;
    std::string command;
};

struct LineDamageType {
    u32 dropPerMille;
    u32 flipPerMille;
    u32 seed;
};

struct PtyExchange {
    std::mutex lock;
    std::vector<PtyLineType> lines;
    LineDamageType damage = {0, 0, 1};
    std::atomic<int> stop{0};
    std::thread worker;

    PtyExchange() = default;
    PtyExchange(const PtyExchange&) = delete;
    ~PtyExchange();
    // A new line; its index.
    int AddLine(int modem);
    // Two cable lines joined end to end.
    void Cable(int a, int b);
    // Two modems on one telephone line: a dial from either rings the other.
    void Telephone(int a, int b);
    void Start();
    // Points the host's providers at the lines' devices, in order.
    void UseAsDevices();
    // The commands the line's own side has sent so far.
    std::vector<std::string> Commands(int line);
    // One pass of the thread: what came from the lines' own sides.
    void Serve();
    void ServeLine(int index, const u8* bytes, u32 size);
    void Command(int index);
    void Reply(int index, const std::string& line);
    void Carry(int index, const u8* bytes, u32 size);
    u32 Random();
};

// Connection addresses of the two providers.
std::vector<u8> SerialAddress(u32 port, u32 baudRate = 57600, u32 stopBits = 0, u32 parity = 0, u32 flowControl = 4);
std::vector<u8> ModemAddress(const char* modem, const char* phone);
