// Serial devices: which there are, their terminal settings, and datagram
// links over them (framed as serialframe.h says) to the one machine at the
// other end of the cable.
#pragma once

#include "host/net_link.h"
#include "host/serialframe.h"

#include <string>
#include <vector>

enum : u32 { SERIAL_PATH_SIZE = 256, SERIAL_PORT_COUNT = 4, SERIAL_INPUT_SIZE = 512 };

// The serial settings of a connection address, as five little-endian u32.
struct SerialSettingsType {
    u32 port; // 1 to 4: the first four devices found
    u32 baudRate;
    u32 stopBits;    // 0 one, 1 one and a half, 2 two
    u32 parity;      // 0 none, 1 odd, 2 even, 3 mark
    u32 flowControl; // 0 none, 1 XON/XOFF, 2 RTS, 3 DTR, 4 RTS and DTR
};
enum : u32 { SERIAL_SETTINGS_SIZE = 20 };

// Every datagram off a serial line comes from this address, and every
// datagram sent on one goes to the other end whatever its address.
extern const NetAddressType serialPeerAddress;
extern const NetAddressType serialOwnAddress;

// The devices the providers use: the test list when one is set, else this
// machine's /dev/ttyS*, ttyUSB* and ttyACM* that open as terminals.
std::vector<std::string> ListSerialDevices();
void SetSerialDevices(const char* const* paths, u32 count);

// Raw terminal settings, 8 data bits, of the stop bits, parity and flow
// control given; 0 when one is out of range.
int ShapeSerialLine(struct termios* settings, const SerialSettingsType* line);
// Opens the device raw, 8 data bits, with the settings; -1 when it cannot
// (a setting out of range included).
int OpenSerialDevice(const char* path, const SerialSettingsType* settings);
// Sets a rate that has no standard terminal speed.
int SetSerialCustomSpeed(int device, u32 baudRate);

// A byte stream off an open device, read in blocks.
struct SerialStreamType {
    int device;
    SerialFrameReaderType reader;
    u8 input[SERIAL_INPUT_SIZE];
    u32 inputAt;
    u32 inputSize;
};

void StartSerialStream(SerialStreamType* stream, int device);
// Waits up to the time-out for bytes when none are buffered; 1 when some are.
int FillSerialStream(SerialStreamType* stream, u32 timeoutMs);
// Writes every byte, waiting a little while the line is full; 1 when all went.
int WriteSerialBytes(SerialStreamType* stream, const u8* data, u32 size);
int SendSerialFrame(SerialStreamType* stream, const u8* data, u32 size);
// The next sound frame's datagram within the time-out, its size, else 0.
u32 ReceiveSerialFrame(SerialStreamType* stream, u8* out, u32 timeoutMs);

// A datagram link over the device (opened with the settings); null when it cannot be opened.
NetLinkType* OpenSerialLink(const char* path, const SerialSettingsType* settings);
