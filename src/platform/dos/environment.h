// environment.h: the program's environment, as DOS gives it.
#pragma once

// Copies the value of the environment variable name into value (size
// bytes, NUL-terminated) and returns its length; -1 when the variable is
// not there or does not fit whole.
int environment_value(const char *name, char *value, int size);
