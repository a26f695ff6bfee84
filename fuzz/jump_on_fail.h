// jump_on_fail.h: the fuzz targets' own fail, linked in place of the
// tool's, which ends the process. A target calls the tool's steps with
// switch (setjmp(fuzz_failed)): case 0 runs them, and a failed check comes
// back as its status, with nothing printed, so that one process goes
// through every input.
#pragma once

#include <csetjmp>

extern std::jmp_buf fuzz_failed;
