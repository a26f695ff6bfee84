// device_output.h: how the layer's stdio writes to a character device (the
// console, a printer, a serial port): asked first whether it can take
// output, then in raw mode, the caller's mode put back after.
#pragma once

// Writes count bytes at bytes to the device on handle; false when it is
// not ready within about two seconds, when its mode cannot be set or put
// back, or when a write takes nothing.
bool write_to_device(unsigned short handle, const char *bytes, int count);
