// For the targets whose files go to FFmpeg: its own report lines on
// damaged input go nowhere either.
#pragma once

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

inline void DiscardMediaReport(void*, int, const char*, va_list)
{
}

inline void QuietMediaReports()
{
    av_log_set_callback(DiscardMediaReport);
}
