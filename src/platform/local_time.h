// local_time.h: the local time of day by the C library's time and its
// conversion, which POSIX and Windows have alike but for the conversion's
// name.
#pragma once

#include <ctime>

// Writes the local time of day at `when` into *hour and *minute, seconds
// dropped. Returns false, writing neither, when `when` is time()'s -1 or
// the conversion cannot convert it.
bool local_time_at(std::time_t when, int *hour, int *minute);

// Converts `when` to local time in *local by the zone that load_time_zone
// loaded, without loading it again; each platform's own. Returns false
// where the C library cannot convert it.
bool convert_to_local_time(std::time_t when, std::tm *local);
