// program_main.h: the driver's main, as the platform's start-up calls it
// once it has made the arguments, as a C library's start-up does.
#pragma once

// C++ lets no function of the program call main by its name, so the
// start-up declares it under another, bound to main's symbol, which carries
// the target's prefix for C names (an underscore on 32-bit Windows).
#define PROGRAM_MAIN_TEXT(prefix) #prefix
#define PROGRAM_MAIN_SYMBOL(prefix) PROGRAM_MAIN_TEXT(prefix) "main"
extern "C" int
program_main(int argc,
             char **argv) __asm__(PROGRAM_MAIN_SYMBOL(__USER_LABEL_PREFIX__));
