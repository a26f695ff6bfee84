// local_time.h: the local time of day by the C library's time and
// localtime, which POSIX and Windows have alike.
#pragma once

#include <ctime>

// Writes the local time of day at `when` into *hour and *minute, seconds
// dropped. Returns false, writing neither, when `when` is time()'s -1 or
// localtime cannot convert it.
bool local_time_at(std::time_t when, int *hour, int *minute);
