// Temporary: replaced by the data-file module.
#pragma once

#include <cstdio>

std::FILE* FileFOpen(const char* name, const char* mode);
