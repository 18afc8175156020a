// Helpers of the network tests.
#pragma once

#include "platform/types.h"

#include <functional>
#include <vector>

// Polls until done answers true; false when the limit passed first. The
// default limit only ends a hang: a loaded machine may take many seconds.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 60000);
struct HostGuidType;
struct HostNetType;

// A connection address: the provider and the "name[:port]" text.
std::vector<u8> ConnectionAddress(const HostGuidType& provider, const char* inet);
std::vector<u8> TcpipAddress(const char* inet);
// A new session object initialised with the TCP/IP address (null when it refuses it).
HostNetType* ConnectTo(const char* inet);
