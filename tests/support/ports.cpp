#include "support/ports.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

static const char portLockFile[] = "/tmp/kestrune-ports.lock";
static const char ephemeralRangeFile[] = "/proc/sys/net/ipv4/ip_local_port_range";
// Below them the well-known and often-used ports; 65535 is the last.
enum : unsigned { LOWEST_TEST_PORT = 10000, HIGHEST_PORT = 65535 };
const PortRangeType usualEphemeral = {32768, 60999};

static unsigned RangeSize(PortRangeType range)
{
    return range.first > range.last ? 0 : range.last - range.first + 1;
}

PortRangeType TestPortRange(PortRangeType ephemeral)
{
    PortRangeType below = {LOWEST_TEST_PORT, ephemeral.first - 1};
    PortRangeType above = {ephemeral.last + 1, HIGHEST_PORT};
    if (ephemeral.first <= LOWEST_TEST_PORT)
        below = {1, 0};
    if (ephemeral.last >= HIGHEST_PORT)
        above = {1, 0};
    return RangeSize(above) > RangeSize(below) ? above : below;
}

PortRangeType EphemeralPortRange()
{
    PortRangeType range = usualEphemeral;
    if (std::FILE* file = std::fopen(ephemeralRangeFile, "r")) {
        unsigned first = 0, last = 0;
        if (std::fscanf(file, "%u %u", &first, &last) == 2 && first <= last && last <= HIGHEST_PORT)
            range = {first, last};
        std::fclose(file);
    }
    return range;
}

static int PortIsFree(unsigned short port)
{
    int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int free = bind(handle, (const sockaddr*)&address, sizeof address) == 0;
    close(handle);
    return free;
}

// One byte of one shared file per port, locked by the program that was
// given the port; the lock goes when the program ends, however it ends.
static int ReservePort(int locks, unsigned short port)
{
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = port;
    byte.l_len = 1;
    return fcntl(locks, F_OFD_SETLK, &byte) == 0 && PortIsFree(port);
}

unsigned short FreeLoopbackPort()
{
    static int locks = open(portLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Each call a new port: a lock of our own does not stop us.
    static unsigned next = (unsigned)getpid() * 37;
    PortRangeType range = TestPortRange(EphemeralPortRange());
    unsigned size = RangeSize(range);
    for (unsigned tries = 0; locks >= 0 && tries < size; tries++) {
        unsigned short port = (unsigned short)(range.first + next++ % size);
        if (ReservePort(locks, port))
            return port;
    }
    std::fprintf(stderr, "FreeLoopbackPort: no free port in %u-%u\n", range.first, range.last);
    return 0;
}
