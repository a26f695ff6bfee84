// The tests' scripts take the statuses, the event line, the field's length
// and LAUNCH.COM's statuses from facts.sh, which the configure reads out of the
// sources as text; here the compiler's own values hold that reading to the
// truth.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "event_line.h"
#include "exit_status.h"
#include "launch_status.h"

namespace
{

// The value facts.sh gives name, or -1 when it gives none.
long
fact(const char *name)
{
    FILE *facts = std::fopen(TOLVADAR_FACTS_FILE, "r");
    if (facts == nullptr)
        return -1;
    char line[200];
    long value = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, facts) != nullptr)
        if (std::strncmp(line, name, length) == 0 && line[length] == '=')
            value = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(facts);
    return value;
}

} // namespace

TEST(facts, are_the_compiled_values)
{
    struct {
        const char *name;
        long value;
    } const cases[] = {
        {"STATUS_OK", STATUS_OK},
        {"STATUS_USAGE", STATUS_USAGE},
        {"STATUS_CANNOT_OPEN", STATUS_CANNOT_OPEN},
        {"STATUS_BAD_MINUTES", STATUS_BAD_MINUTES},
        {"STATUS_BAD_FILE", STATUS_BAD_FILE},
        {"STATUS_CANNOT_WRITE", STATUS_CANNOT_WRITE},
        {"STATUS_NO_CLOCK", STATUS_NO_CLOCK},
        {"STATUS_NO_386", STATUS_NO_386},
        {"STATUS_NO_MEMORY", STATUS_NO_MEMORY},
        {"EVENT_LINE_NUMBER", EVENT_LINE_NUMBER},
        {"EVENT_FIELD_LENGTH", EVENT_FIELD_LENGTH},
        {"LAUNCH_NO_DRIVE_D", LAUNCH_NO_DRIVE_D},
        {"LAUNCH_BAD_ACTION", LAUNCH_BAD_ACTION},
        {"LAUNCH_BAD_LENGTH", LAUNCH_BAD_LENGTH},
        {"LAUNCH_NO_MEMORY", LAUNCH_NO_MEMORY},
        {"LAUNCH_MEMORY_KEPT", LAUNCH_MEMORY_KEPT},
        {"LAUNCH_NOT_STARTED", LAUNCH_NOT_STARTED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, fact(c.name))
            << c.name << " in " << TOLVADAR_FACTS_FILE;
}
