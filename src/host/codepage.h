// The game's texts are in Windows code page 1252; SDL speaks UTF-8.
#pragma once

#include <cstddef>

// Both always terminate the output; characters that do not fit are dropped.
void HostCp1252ToUtf8(const char* text, char* out, std::size_t size);
void HostUtf8ToCp1252(const char* text, char* out, std::size_t size);
