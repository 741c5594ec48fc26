/*
 * Reads the wall clock once and splits it into local-time fields: the full year, the month counted
 * from 1, and milliseconds from the same reading.
 */
#include <ctime>

#include "platform/runtime.h"

namespace kelto {

DateTime SystemLocalTime() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millis = ts.tv_nsec / 1e6;
    return t;
}

}  // namespace kelto
