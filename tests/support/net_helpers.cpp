/*
 * Waits on conditions and builds the compound addresses that network sessions are opened with.
 * ConnectTo turns the text into a TCP/IP address and opens a session on it; a session it returns
 * is the caller's to release, a refused one is released here.
 */
#include "support/net_helpers.h"

#include "host/net.h"
#include "host/net_wire.h"

#include <chrono>
#include <cstring>
#include <thread>

bool WaitUntil(const std::function<bool()>& done, int limitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is asked before the clock, so even a limit of 0 checks it once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<u8> ConnectionAddress(const HostGuidType& provider, const char* inet)
{
    u8 guid[16];
    NetWriterType writer = {guid, sizeof guid, 0, 0};
    PutNetGuid(&writer, &provider);
    HostNetAddressElementType elements[2] = {{hostNetAddressProvider, 16, guid},
                                             {hostNetAddressInet, (u32)std::strlen(inet) + 1, inet}};
    u32 size = 0;
    // Without a buffer the call only sets size; the second call fills a vector of that length.
    HostNetCreateCompoundAddress(elements, 2, nullptr, &size);
    std::vector<u8> address(size);
    HostNetCreateCompoundAddress(elements, 2, address.data(), &size);
    return address;
}

std::vector<u8> TcpipAddress(const char* inet)
{
    return ConnectionAddress(hostNetTcpipProvider, inet);
}

HostNetType* ConnectTo(const char* inet)
{
    HostNetType* net = HostNetCreate();
    std::vector<u8> address = TcpipAddress(inet);
    if (HostNetInitializeConnection(net, address.data(), (u32)address.size(), 0) != HNET_OK) {
        HostNetRelease(net);
        return nullptr;
    }
    return net;
}
