#include <windows.h>

#include "platform/runtime.h"

namespace kelto {

// The clock in the user's time zone, with its milliseconds, in one reading.
DateTime SystemLocalTime() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    DateTime t;
    t.year = local.wYear;
    t.month = local.wMonth;
    t.day = local.wDay;
    t.hour = local.wHour;
    t.minute = local.wMinute;
    t.second = local.wSecond;
    t.millis = local.wMilliseconds;
    return t;
}

}  // namespace kelto
