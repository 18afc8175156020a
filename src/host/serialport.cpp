/*
 * Runs a datagram link over a serial device on Linux. The lower parts find devices, set up the
 * terminal and move bytes; the link at the end offers them through a table of operations. A send
 * frames its datagram and writes it under a lock, while a receive feeds buffered input to the
 * frame reader and polls for more until its deadline. The line has one far end and carries no
 * addresses, so fixed ones stand in for them.
 */
#include "host/serialport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// Each end uses the same pair, calling itself the own address and the other the peer, so these
// mean nothing across the line.
const NetAddressType serialPeerAddress = {0x0A000002, 1};
const NetAddressType serialOwnAddress = {0x0A000001, 1};

// Keeps a line stopped by flow control from blocking a sender for good.
enum : u32 { SERIAL_WRITE_LIMIT_MS = 200 };

// ---- The devices ----

static struct {
    std::mutex lock;
    int listed; // 1: the list below stands for the machine's devices
    std::vector<std::string> paths;
} serialDevices;

static const char* const devicePrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

static int IsSerialDevice(const char* path)
{
    // Non-blocking, so that the open does not wait for a carrier; O_NOCTTY keeps the port from
    // becoming the program's controlling terminal.
    int device = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return 0;
    termios settings;
    int usable = isatty(device) && tcgetattr(device, &settings) == 0;
    serial_struct line;
    // Not every driver answers this request; a device whose driver refuses it stays usable.
    if (usable && ioctl(device, TIOCGSERIAL, &line) == 0 && line.type == PORT_UNKNOWN)
        usable = 0; // a legacy port with no UART behind it
    close(device);
    return usable;
}

// Device names in the order of the prefixes, then by number.
static int DeviceRank(const std::string& name, u32* prefix, long* number)
{
    for (u32 i = 0; i < sizeof devicePrefixes / sizeof devicePrefixes[0]; i++) {
        size_t length = std::strlen(devicePrefixes[i]);
        if (name.compare(0, length, devicePrefixes[i]) != 0 || name.size() == length)
            continue;
        char* end = nullptr;
        long value = std::strtol(name.c_str() + length, &end, 10);
        // strtol would accept a sign or leading spaces, so the first character must be a digit,
        // and nothing may follow the number: ttyS10 gives 10, ttyS4x is skipped.
        if (*end || name[length] < '0' || name[length] > '9')
            continue;
        *prefix = i;
        *number = value;
        return 1;
    }
    return 0;
}

static std::vector<std::string> ScanSerialDevices()
{
    struct Found {
        u32 prefix;
        long number;
        std::string path;
    };
    std::vector<Found> found;
    DIR* folder = opendir("/dev");
    if (!folder)
        return {};
    while (dirent* entry = readdir(folder)) {
        Found device = {0, 0, std::string("/dev/") + entry->d_name};
        // The name is tested first, so that unrelated devices are never opened.
        if (DeviceRank(entry->d_name, &device.prefix, &device.number) && IsSerialDevice(device.path.c_str()))
            found.push_back(device);
    }
    closedir(folder);
    // Comparing numbers puts ttyS2 before ttyS10, which comparing text would not.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<std::string> paths;
    for (const Found& device : found)
        paths.push_back(device.path);
    return paths;
}

std::vector<std::string> ListSerialDevices()
{
    {
        // The lock ends with this block, so a slow scan of the devices does not hold up
        // SetSerialDevices.
        std::lock_guard<std::mutex> hold(serialDevices.lock);
        if (serialDevices.listed)
            return serialDevices.paths;
    }
    return ScanSerialDevices();
}

void SetSerialDevices(const char* const* paths, u32 count)
{
    std::lock_guard<std::mutex> hold(serialDevices.lock);
    // A null list goes back to scanning the machine, while a list of no entries means that there
    // are no devices.
    serialDevices.listed = paths != nullptr;
    serialDevices.paths.clear();
    for (u32 i = 0; paths && i < count; i++)
        serialDevices.paths.push_back(paths[i]);
}

// ---- Terminal settings ----

static speed_t StandardSpeed(u32 baudRate)
{
    static const struct {
        u32 rate;
        speed_t speed;
    } speeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& entry : speeds)
        if (entry.rate == baudRate)
            return entry.speed;
    // B0 marks a rate without a constant of its own; ApplySettings must not pass it on, as it
    // would hang up the line.
    return B0;
}

// One and a half stop bits exist only for 5-bit characters: 8-bit ones get two.
int ShapeSerialLine(termios* settings, const SerialSettingsType* line)
{
    // Indexed by the parity setting: none, odd, even, mark.
    static const tcflag_t parities[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR};
    // Checked before the table is indexed and before the settings are touched.
    if (line->stopBits > 2 || line->parity > 3 || line->flowControl > 4)
        return 0;
    // Must come first: it selects 8-bit characters but also clears parity and XON/XOFF output
    // control, which are set below.
    cfmakeraw(settings);
    // CLOCAL ignores the carrier line, so a cable without one works; HUPCL drops the modem lines
    // on the last close.
    settings->c_cflag |= CLOCAL | CREAD | HUPCL;
    // The settings start from what the device last had, so leftovers of an earlier user are
    // cleared.
    settings->c_cflag &= ~(tcflag_t)(CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    if (line->stopBits)
        settings->c_cflag |= CSTOPB;
    settings->c_cflag |= parities[line->parity];
    // The kernel has no DTR/DSR handshake: both hardware choices use RTS/CTS.
    if (line->flowControl >= 2)
        settings->c_cflag |= CRTSCTS;
    // The kernel takes these bytes out of the stream, which harms no data because frames never
    // carry them bare.
    if (line->flowControl == 1)
        settings->c_iflag |= IXON | IXOFF;
    // With both at 0 a read returns at once with what is there; the waiting is done by poll.
    settings->c_cc[VMIN] = 0;
    settings->c_cc[VTIME] = 0;
    return 1;
}

static int ApplySettings(int device, const SerialSettingsType* line)
{
    termios settings;
    if (!line->baudRate || tcgetattr(device, &settings) != 0 || !ShapeSerialLine(&settings, line))
        return 0;
    speed_t speed = StandardSpeed(line->baudRate);
    // A rate without a constant gets 38400 for now. The custom rate is set after tcsetattr, which
    // would otherwise overwrite it.
    cfsetispeed(&settings, speed == B0 ? B38400 : speed);
    cfsetospeed(&settings, speed == B0 ? B38400 : speed);
    if (tcsetattr(device, TCSANOW, &settings) != 0)
        return 0;
    return speed != B0 || SetSerialCustomSpeed(device, line->baudRate);
}

int OpenSerialDevice(const char* path, const SerialSettingsType* settings)
{
    int device = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return -1;
    if (!isatty(device) || !ApplySettings(device, settings)) {
        close(device);
        return -1;
    }
    // Drops bytes that were queued before the new settings took hold.
    tcflush(device, TCIOFLUSH);
    return device;
}

// ---- The byte stream ----

static u64 NowMs()
{
    // A steady clock keeps the deadlines right when the system time is changed.
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void StartSerialStream(SerialStreamType* stream, int device)
{
    stream->device = device;
    ResetSerialFrameReader(&stream->reader);
    stream->inputAt = 0;
    stream->inputSize = 0;
}

int FillSerialStream(SerialStreamType* stream, u32 timeoutMs)
{
    // Input not yet consumed is kept; the buffer is refilled only once it is empty.
    if (stream->inputAt < stream->inputSize)
        return 1;
    stream->inputAt = stream->inputSize = 0;
    pollfd waiting = {stream->device, POLLIN, 0};
    if (poll(&waiting, 1, (int)timeoutMs) <= 0)
        return 0;
    // A hang-up wakes poll without POLLIN, and would do so at once on every call. It counts as a
    // failed read, which sleeps out the timeout so that a receiving loop does not spin.
    ssize_t got = waiting.revents & POLLIN ? read(stream->device, stream->input, sizeof stream->input) : -1;
    if (got <= 0) {
        // The far end has hung up: nothing comes until it opens again.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    stream->inputSize = (u32)got;
    return 1;
}

int WriteSerialBytes(SerialStreamType* stream, const u8* data, u32 size)
{
    // One deadline for the whole buffer: partial writes do not extend it, and it is looked at only
    // when the device takes nothing.
    u64 deadline = NowMs() + SERIAL_WRITE_LIMIT_MS;
    while (size) {
        ssize_t sent = write(stream->device, data, size);
        if (sent > 0) {
            data += sent;
            size -= (u32)sent;
            continue;
        }
        // A full output queue or a signal is worth another try; other errors end the write. What
        // has already gone out is then a cut frame, which the far reader drops.
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return 0;
        u64 now = NowMs();
        if (now >= deadline)
            return 0;
        pollfd waiting = {stream->device, POLLOUT, 0};
        // The result does not matter, as the next write shows whether there is room.
        poll(&waiting, 1, (int)(deadline - now));
    }
    return 1;
}

int SendSerialFrame(SerialStreamType* stream, const u8* data, u32 size)
{
    u8 frame[SERIAL_FRAME_MAX];
    // An overlong datagram gives length 0, so nothing reaches the line.
    u32 length = WriteSerialFrame(data, size, frame);
    return length && WriteSerialBytes(stream, frame, length);
}

u32 ReceiveSerialFrame(SerialStreamType* stream, u8* out, u32 timeoutMs)
{
    u64 deadline = NowMs() + timeoutMs;
    for (;;) {
        // Stops at the first whole frame. Bytes after it wait in the input for the next call, and
        // a partial frame stays in the reader across timeouts.
        while (stream->inputAt < stream->inputSize)
            if (u32 size = TakeSerialFrameByte(&stream->reader, stream->input[stream->inputAt++], out))
                return size;
        u64 now = NowMs();
        // Waits only for the time that is left, so a trickle of bytes without a whole frame cannot
        // stretch the timeout.
        if (now >= deadline || !FillSerialStream(stream, (u32)(deadline - now)))
            return 0;
    }
}

// ---- The link ----

struct SerialLinkType {
    // Receiving takes no lock, so only one thread at a time may receive.
    std::mutex sending; // sends come from several threads
    SerialStreamType stream;
};

static SerialLinkType* LinkOf(NetLinkType* link)
{
    return (SerialLinkType*)NetLinkState(link);
}

static int SendSerialDatagram(NetLinkType* link, NetAddressType to, const u8* data, u32 size)
{
    (void)to;
    SerialLinkType* serial = LinkOf(link);
    // Held for the whole frame, as bytes of two frames mixed on the line would ruin both.
    std::lock_guard<std::mutex> hold(serial->sending);
    return SendSerialFrame(&serial->stream, data, size);
}

static int BroadcastSerialDatagram(NetLinkType* link, u16 port, const u8* data, u32 size)
{
    // The one far end is everybody, so a broadcast is an ordinary send.
    return SendSerialDatagram(link, {0, port}, data, size);
}

static u32 ReceiveSerialDatagram(NetLinkType* link, NetAddressType* from, u8* buffer, u32 timeoutMs)
{
    *from = serialPeerAddress;
    return ReceiveSerialFrame(&LinkOf(link)->stream, buffer, timeoutMs);
}

static void CloseSerialLink(NetLinkType* link)
{
    // No other thread may still be sending or receiving, since the lock and the buffers are freed
    // here.
    SerialLinkType* serial = LinkOf(link);
    close(serial->stream.device);
    delete serial;
}

static const NetLinkOpsType serialOps = {SendSerialDatagram, BroadcastSerialDatagram, ReceiveSerialDatagram,
                                         CloseSerialLink, nullptr};

NetLinkType* OpenSerialLink(const char* path, const SerialSettingsType* settings)
{
    int device = OpenSerialDevice(path, settings);
    if (device < 0)
        return nullptr;
    // From here the link owns the device and this state; CloseSerialLink releases both.
    SerialLinkType* serial = new SerialLinkType;
    StartSerialStream(&serial->stream, device);
    return MakeNetLink(&serialOps, serialOwnAddress, serial);
}
