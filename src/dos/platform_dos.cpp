#include <cstdlib>

#include "dos_process.h"
#include "int21.h"
#include "platform.h"
#include "stdio_dos.h"

extern "C" {
volatile unsigned char critical_error_happened;
}
static bool commits_files;

void
forget_critical_error()
{
    critical_error_happened = 0;
}

bool
critical_error_came()
{
    return critical_error_happened != 0;
}

bool
dos_commits_files()
{
    return commits_files;
}

// DOS calls INT 24h and takes the answer in AL. Ignore (0) makes DOS go on
// as if the sector had been read or written, and the record makes the
// layer count that call as failed all the same; where DOS does not allow
// Ignore (from DOS 3.1, for its own tables), it takes Fail instead. The
// record is written through CS, which holds the program's one segment
// whatever DS is when DOS calls the handler. Both handlers are 16-bit code
// that returns with a 16-bit IRET.
asm(R"(
    .text
    .code16
    .globl critical_error_handler
critical_error_handler:
    movb $1, %cs:critical_error_happened
    movb $0, %al
    iret
    .globl break_handler
break_handler:
    iret
    .code16gcc
)");

extern "C" char critical_error_handler[];

void
install_handlers()
{
    dos_registers version = {0x3000, 0, 0, 0};
    (void)int21(&version);
    const int major = version.ax & 0xff;
    const int minor = version.ax >> 8;
    commits_files = major > 3 || (major == 3 && minor >= 30);
    // 25h takes the handler's address in DS:DX; DS is the program's segment.
    dos_registers critical = {0x2524, 0, 0, offset_of(critical_error_handler)};
    (void)int21(&critical);
}

// A caller may start the program with one of the standard handles closed;
// the host file would then be opened on it and receive the report. Open
// takes the lowest free handle, so NUL fills the closed ones in order.
// Where DOS has no room for NUL, the layer's fopen refuses the handle that
// the file would get, and the run ends as for a file that cannot be opened.
void
prepare_process()
{
    install_handlers();
    for (unsigned short handle = 0; handle <= 2; ++handle) {
        dos_registers r = {0x4400, handle, 0, 0};
        if (!int21(&r))
            continue;
        static const char null_device[] = "NUL";
        dos_registers open = {0x3d02, 0, 0, offset_of(null_device)};
        if (int21(&open))
            return;
    }
}

// DOS has no FIFOs or pipes to open by name; its devices are the rest.
bool
is_regular_file(FILE *stream)
{
    return !is_device(stream);
}

// The layer's fflush commits a file to the disk already.
bool
commit_stream(FILE *stream)
{
    return fflush(stream) == 0;
}

int
next_byte(FILE *stream)
{
    return getc(stream);
}
