// For the targets whose files go to FFmpeg: its own report lines on
// damaged input go nowhere either, and sound is mixed only when asked.
#pragma once

#include "fuzz_setup.h"
#include "host/sound.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

inline void DiscardMediaReport(void*, int, const char*, va_list)
{
}

// For LLVMFuzzerInitialize.
inline int StartMediaTarget(int* argc, char*** argv)
{
    QuietReports();
    av_log_set_callback(DiscardMediaReport);
    HostSoundSetManualMix(1);
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}
