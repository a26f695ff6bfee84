#include "jump_on_fail.h"

#include "failure.h"

std::jmp_buf fuzz_failed;

// The tool's steps hold nothing that needs undoing when a check fails, as
// they end the process there: no destructor is skipped by the jump.
void
fail(int status, const char * /*format*/, ...)
{
    std::longjmp(fuzz_failed, status);
}
