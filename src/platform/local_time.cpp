#include "local_time.h"

#include "platform.h"

bool
local_time_at(std::time_t when, int *hour, int *minute)
{
    if (when == static_cast<std::time_t>(-1))
        return false;
    std::tm local{};
    if (!convert_to_local_time(when, &local))
        return false;
    *hour = local.tm_hour;
    *minute = local.tm_min;
    return true;
}

bool
local_time_of_day(int *hour, int *minute)
{
    return local_time_at(std::time(nullptr), hour, minute);
}
