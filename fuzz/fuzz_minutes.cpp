// Every byte string is either read as the waiting time that an independent
// decimal reading of its minutes gives, or refused with status 3 and the
// waiting time left alone.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock_string.h"
#include "exit_status.h"
#include "jump_on_fail.h"
#include "run_steps.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char text[64];
    if (size >= sizeof text)
        return 0;
    memcpy(text, data, size);
    text[size] = '\0';
    const size_t length = strlen(text); // the argument ends at a NUL

    bool valid = length <= 4;
    long expected = 0;
    for (size_t i = 0; valid && i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            valid = false;
        else
            expected = expected * 10 + (text[i] - '0');
    }
    valid = valid && expected <= 1440;

    static char waiting[CLOCK_STRING_SIZE];
    memcpy(waiting, "untouched!!", CLOCK_STRING_SIZE);
    switch (setjmp(fuzz_failed)) {
    case 0: {
        parse_minutes_argument(text, waiting);
        char want[CLOCK_STRING_SIZE];
        (void)snprintf(want, sizeof want, "%02ld:%02ld:00.00", expected / 60,
                       expected % 60);
        if (!valid || strcmp(want, waiting) != 0)
            abort();
        break;
    }
    case STATUS_BAD_MINUTES:
        if (valid || strcmp("untouched!!", waiting) != 0)
            abort();
        break;
    default:
        abort();
    }
    return 0;
}
