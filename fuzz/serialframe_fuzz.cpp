// Bytes off a serial line: into the frame reader, every datagram it
// passes into a hosting session object as if it came over the cable, and
// every line of them into the reading of a modem's answers.
#include "fuzz_setup.h"
#include "host/modem.h"
#include "host/net.h"
#include "host/serialframe.h"
#include "host/serialport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

static HostNetType* host;

static void EndSession()
{
    HostNetRelease(host);
}

static void StartSession()
{
    QuietReports();
    static const HostNetLoopbackType switches = {};
    HostNetSetLoopback(&switches);
    host = HostNetCreate();
    u8 guid[16] = {0xE0, 0x5E, 0xE9, 0x36, 0x77, 0x85, 0xCF, 0x11, 0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82};
    static const char inet[] = "127.0.0.1:47624";
    HostNetAddressElementType elements[2] = {{hostNetAddressProvider, 16, guid},
                                             {hostNetAddressInet, sizeof inet, inet}};
    u8 address[128];
    u32 size = sizeof address;
    HostNetCreateCompoundAddress(elements, 2, address, &size);
    HostNetInitializeConnection(host, address, size, 0);
    HostNetSessionDescType desc = {};
    desc.maxPlayers = 2;
    HostNetOpen(host, &desc, HNET_OPEN_CREATE);
    u32 id;
    HostNetCreatePlayer(host, &id, "h", "host", nullptr, 0);
    std::atexit(EndSession);
}

static void Drain()
{
    u8 buffer[HNET_MAX_MESSAGE];
    u32 from = 0, to = 0, size = sizeof buffer;
    while (HostNetReceive(host, &from, &to, HNET_RECEIVE_ALL, buffer, &size) == HNET_OK)
        size = sizeof buffer;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (StartSession(), true);
    (void)started;
    // An odd first byte frames the rest whole, so that it reaches the session as a datagram.
    std::vector<u8> line(data, data + size);
    if (size && (data[0] & 1) && size - 1 <= NET_DATAGRAM_MAX) {
        line.resize(SERIAL_FRAME_MAX);
        line.resize(WriteSerialFrame(data + 1, (u32)size - 1, line.data()));
    }
    SerialFrameReaderType reader;
    ResetSerialFrameReader(&reader);
    u8 datagram[NET_DATAGRAM_MAX];
    for (u8 byte : line)
        if (u32 length = TakeSerialFrameByte(&reader, byte, datagram))
            HostNetTakeDatagram(host, serialPeerAddress.ip, serialPeerAddress.port, datagram, length);
    Drain();
    std::string text;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\r' && data[i] != '\n') {
            text += (char)data[i];
            continue;
        }
        ModemCallOutcome(text.c_str(), 0);
        ModemCallOutcome(text.c_str(), 1);
        text.clear();
    }
    return 0;
}
