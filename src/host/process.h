// The running program: its file and the named instance mutex.
#pragma once

#include <cstddef>

// The full path of the running executable; 1 on success, 0 when it cannot be read.
int HostGetProgramPath(char* buffer, std::size_t size);

// The name the user logged in with, and the machine's network name, cut
// to fit the buffer; 1 on success, 0 (an empty name) when there is none.
int HostGetLoginName(char* buffer, std::size_t size);
int HostGetMachineName(char* buffer, std::size_t size);

// A named mutex held for the whole run. Another running copy of the program
// does not stop this one from creating its own.
struct HostNamedMutexType;
HostNamedMutexType* HostCreateNamedMutex(const char* name, int initiallyOwned);
void HostCloseNamedMutex(HostNamedMutexType* mutex);
