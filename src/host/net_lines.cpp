/*
 * Turns the serial, modem and phone elements of a connection address into an open link in three
 * steps. ReadLineElement records each element in a NetConnectionType, marking it 1 when usable and
 * -1 when malformed, and reports no error itself. ConnectSerialLine or ConnectModemLine then
 * checks the record against the devices present and fills a NetLineType, from which OpenSerialLine
 * or OpenModemLine opens the link.
 */
#include "host/net_lines.h"

#include "host/net_wire.h"

#include <cstring>

static int CopyElementText(const void* data, u32 size, char* text, u32 capacity)
{
    // The data need not be zero-ended: the scan stops at size. Text that leaves no room for its
    // ending zero is refused, not cut, so a capacity of 256 takes at most 255 characters.
    u32 length = (u32)strnlen((const char*)data, size);
    if (length >= capacity)
        return -1;
    std::memcpy(text, data, length);
    text[length] = 0;
    return 1;
}

// Reads five 32-bit fields in wire order without checking the length, so the caller must have
// compared the element's size with SERIAL_SETTINGS_SIZE first.
static SerialSettingsType ReadSettings(const void* data)
{
    NetReaderType reader = {(const u8*)data, SERIAL_SETTINGS_SIZE, 0, 0};
    SerialSettingsType settings;
    settings.port = GetNetU32(&reader);
    settings.baudRate = GetNetU32(&reader);
    settings.stopBits = GetNetU32(&reader);
    settings.parity = GetNetU32(&reader);
    settings.flowControl = GetNetU32(&reader);
    return settings;
}

void ReadLineElement(const HostGuidType* type, u32 size, const void* data, NetConnectionType* connection)
{
    if (HostGuidEqual(type, &hostNetAddressComPort)) {
        connection->comPort = size == SERIAL_SETTINGS_SIZE ? 1 : -1;
        if (connection->comPort > 0)
            connection->settings = ReadSettings(data);
    } else if (HostGuidEqual(type, &hostNetAddressModem)) {
        connection->modem = CopyElementText(data, size, connection->modemName, SERIAL_PATH_SIZE);
    } else if (HostGuidEqual(type, &hostNetAddressPhone)) {
        connection->phone = CopyElementText(data, size, connection->phoneNumber, NET_PHONE_SIZE);
    }
}

int SerialDevicesExist()
{
    return !ListSerialDevices().empty();
}

static int SettingsInRange(const SerialSettingsType* settings)
{
    return settings->baudRate && settings->stopBits <= 2 && settings->parity <= 3 && settings->flowControl <= 4;
}

u32 ConnectSerialLine(const NetConnectionType* connection, NetLineType* line)
{
    std::vector<std::string> devices = ListSerialDevices();
    if (devices.empty())
        return HNETERR_UNAVAILABLE;
    const SerialSettingsType* settings = &connection->settings;
    // Ports count from 1 while the list counts from 0: port 2 takes devices[1], and port 0 is
    // refused before the subtraction below could wrap.
    if (connection->comPort != 1 || settings->port < 1 || settings->port > SERIAL_PORT_COUNT ||
        settings->port > devices.size() || !SettingsInRange(settings))
        return HNETERR_INVALIDARG;
    *line = {};
    CopyString(line->device, devices[settings->port - 1].c_str(), SERIAL_PATH_SIZE);
    line->settings = *settings;
    return HNET_OK;
}

static int Listed(const std::vector<std::string>& devices, const char* name)
{
    for (const std::string& device : devices)
        if (device == name)
            return 1;
    return 0;
}

// Without a modem element the connection serves only to list the modems.
u32 ConnectModemLine(const NetConnectionType* connection, NetLineType* line)
{
    std::vector<std::string> devices = ListSerialDevices();
    if (devices.empty())
        return HNETERR_UNAVAILABLE;
    if (connection->modem < 0 || connection->phone < 0)
        return HNETERR_INVALIDARG;
    *line = {};
    if (connection->modem > 0) {
        // Only a device from the current list is accepted, so an address cannot name an arbitrary
        // path to open.
        if (!Listed(devices, connection->modemName))
            return HNETERR_INVALIDARG;
        CopyString(line->device, connection->modemName, SERIAL_PATH_SIZE);
    }
    // An empty phone number is no error: dial stays empty, which OpenModemLine accepts when
    // hosting and refuses when searching.
    if (connection->phone > 0 && connection->phoneNumber[0] && !MakeDialString(connection->phoneNumber, line->dial))
        return HNETERR_INVALIDARG;
    return HNET_OK;
}

NetLinkType* OpenSerialLine(const NetLineType* line, int hosting)
{
    (void)hosting;
    return OpenSerialLink(line->device, &line->settings);
}

NetLinkType* OpenModemLine(const NetLineType* line, int hosting)
{
    if (!line->device[0] || (!hosting && !line->dial[0]))
        return nullptr;
    return OpenModemLink(line->device, hosting ? nullptr : line->dial);
}

std::vector<u8> ModemListAddress()
{
    std::vector<u8> address;
    for (const std::string& device : ListSerialDevices()) {
        if (!ProbeModem(device.c_str()))
            continue;
        HostNetAddressElementType element = {hostNetAddressModem, (u32)device.size() + 1, device.c_str()};
        u32 size = 0;
        // The first call has no buffer and only yields the size; the second writes the element
        // behind those already gathered.
        HostNetCreateCompoundAddress(&element, 1, nullptr, &size);
        size_t at = address.size();
        address.resize(at + size);
        HostNetCreateCompoundAddress(&element, 1, address.data() + at, &size);
    }
    return address;
}
