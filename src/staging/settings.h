// The settings panel of the connection screen, one set of operations per
// provider kind: the TCP/IP address book, IPX (nothing to set), the modem
// and its number, the serial port.
#pragma once

#include "platform/types.h"

enum : i32 { TCPIP_LIST_LEFT = 413, TCPIP_LIST_TOP = 312, TCPIP_LIST_RIGHT = 430, TCPIP_LIST_BOTTOM = 398 };
enum : u32 { NAME_FOCUS_GUARD_MS = 500 };

struct ProviderSettingsType {
    void (*panel)(i32 age);
    void (*keys)();
    // 1 when it took the message.
    i32 (*click)(u32 msg, i32 x, i32 y);
};
// Indexed by provider kind.
extern const ProviderSettingsType providerSettings[4];

// Tick of the last click on an address row, and of the Enter that moved
// the typing from the address to its name.
extern u32 lastTcpipClickTick;
extern u32 nameFocusTick;

// The modems of the modem provider into the staging record (at most four).
void EnumerateModems();
int ModemAddressCallback(const struct HostGuidType* type, u32 size, const void* data, void* context);
// A serial option's label, centred between left and right.
void DrawOptionButton(i32 chosen, i32 y, i32 left, i32 right, const char* text);
// The serial defaults: port 2, 57600 baud, one stop bit, no parity, RTS and DTR.
void SetSerialDefaults();

void SettingsPanel_Tcpip(i32 age);
void SettingsKeys_Tcpip();
i32 SettingsClick_Tcpip(u32 msg, i32 x, i32 y);
void SettingsPanel_Ipx(i32 age);
void SettingsKeys_Ipx();
i32 SettingsClick_Ipx(u32 msg, i32 x, i32 y);
void SettingsPanel_Modem(i32 age);
void SettingsKeys_Modem();
i32 SettingsClick_Modem(u32 msg, i32 x, i32 y);
void SettingsPanel_Serial(i32 age);
void SettingsKeys_Serial();
i32 SettingsClick_Serial(u32 msg, i32 x, i32 y);
