// The serial and modem providers' side of the session object: what their
// connection addresses say, the links they open and the modems they list.
#pragma once

#include "host/modem.h"
#include "host/serialport.h"

enum : u32 { NET_PHONE_SIZE = 256 };

// What a connection address says, element by element.
struct NetConnectionType {
    int hasProvider;
    HostGuidType provider;
    int inet;
    char text[HNET_NAME_SIZE];
    int comPort; // 1: settings below; -1: an element of the wrong size
    SerialSettingsType settings;
    int modem; // as comPort
    char modemName[SERIAL_PATH_SIZE];
    int phone; // as comPort
    char phoneNumber[NET_PHONE_SIZE];
};

// The line a serial or modem connection talks over.
struct NetLineType {
    char device[SERIAL_PATH_SIZE]; // "": none chosen
    SerialSettingsType settings;
    char dial[MODEM_DIAL_SIZE]; // "": no number to call
};

// Takes the serial port, modem and phone elements of an address.
void ReadLineElement(const HostGuidType* type, u32 size, const void* data, NetConnectionType* connection);
int SerialDevicesExist();
u32 ConnectSerialLine(const NetConnectionType* connection, NetLineType* line);
u32 ConnectModemLine(const NetConnectionType* connection, NetLineType* line);
// A host answers calls; a searcher dials. Null when the line cannot be opened.
NetLinkType* OpenSerialLine(const NetLineType* line, int hosting);
NetLinkType* OpenModemLine(const NetLineType* line, int hosting);
// The modems' compound address: one modem element per device that answers.
std::vector<u8> ModemListAddress();
