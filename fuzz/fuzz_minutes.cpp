// Every byte string is either read as the minutes an independent decimal
// reading gives, or refused with the value left alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

    int minutes = -7;
    const bool accepted = read_minutes(text, &minutes);
    if (accepted != valid || minutes != (valid ? expected : -7))
        abort();
    return 0;
}
