// The layer's exit: what the program leaves open is closed while its own
// INT 24h handler still answers the critical errors of closing it.
#include <cstdlib>

#include "services.h"
#include "stdio_dos.h"

extern "C" void
exit(int status)
{
    close_streams();
    dos_exit(static_cast<unsigned char>(status & 0xff));
}
