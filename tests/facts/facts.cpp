// The tool's facts that the tests' scripts reason with, as the compiler
// sees them: compiled, never run, by the build's own compiler, so that a
// cross build gives its target's values too. Each fact is a string
// "FACT:NAME=VALUE" in the object's data, its digits worked out here from
// the value; the configure reads the strings out of the object.
#include "event_line.h"
#include "exit_status.h"
#include "launch_status.h"

namespace facts
{

// Every status, once, in the order of their enums. A status that either
// list leaves out makes the switches below fail the compile
// (-Werror=switch), so no script can meet a status it was not told of.
#define STATUS_FACTS(FACT)                                                     \
    FACT(STATUS_OK)                                                            \
    FACT(STATUS_USAGE)                                                         \
    FACT(STATUS_CANNOT_OPEN)                                                   \
    FACT(STATUS_BAD_MINUTES)                                                   \
    FACT(STATUS_BAD_FILE)                                                      \
    FACT(STATUS_CANNOT_WRITE)                                                  \
    FACT(STATUS_NO_CLOCK)                                                      \
    FACT(STATUS_NO_386)                                                        \
    FACT(STATUS_NO_MEMORY)
#define LAUNCH_FACTS(FACT)                                                     \
    FACT(LAUNCH_ABORTED)                                                       \
    FACT(LAUNCH_NO_DRIVE_D)                                                    \
    FACT(LAUNCH_BAD_ACTION)                                                    \
    FACT(LAUNCH_BAD_LENGTH)                                                    \
    FACT(LAUNCH_NO_MEMORY)                                                     \
    FACT(LAUNCH_MEMORY_KEPT)                                                   \
    FACT(LAUNCH_NOT_STARTED)
#define OTHER_FACTS(FACT)                                                      \
    FACT(EVENT_LINE_NUMBER)                                                    \
    FACT(EVENT_TIME_LENGTH)                                                    \
    FACT(EVENT_FIELD_LENGTH)

#define CASE(name) case name:
constexpr bool
listed(exit_status status)
{
    switch (status) {
        STATUS_FACTS(CASE)
        return true;
    }
    return false;
}
constexpr bool
listed(launch_status status)
{
    switch (status) {
        LAUNCH_FACTS(CASE)
        return true;
    }
    return false;
}
static_assert(listed(STATUS_OK) && listed(LAUNCH_NO_DRIVE_D), "");
#undef CASE

enum { FACT_TEXT_SIZE = 64 };
struct fact_text {
    char text[FACT_TEXT_SIZE];
};

constexpr fact_text
fact(const char *name, long value)
{
    fact_text fact{};
    int length = 0;
    for (const char *c = "FACT:"; *c != '\0'; ++c)
        fact.text[length++] = *c;
    for (const char *c = name; *c != '\0'; ++c)
        fact.text[length++] = *c;
    fact.text[length++] = '=';
    if (value < 0) {
        fact.text[length++] = '-';
        value = -value;
    }
    char digits[20] = {};
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        fact.text[length++] = digits[--count];
    return fact;
}

#define TEXT(name) fact(#name, name),
// One array, so that the facts lie in the object in this order.
extern constexpr fact_text all[] = {STATUS_FACTS(TEXT) LAUNCH_FACTS(TEXT)
                                        OTHER_FACTS(TEXT)};
#undef TEXT

} // namespace facts
