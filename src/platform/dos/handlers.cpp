#include "handlers.h"

#include "services.h"

static bool commits_files;

bool
dos_commits_files()
{
    return commits_files;
}

// DOS calls INT 24h and takes the answer in AL. Ignore (0) makes DOS go on
// as if the sector had been read or written, and the record makes the
// layer count that call as failed all the same; where DOS does not allow
// Ignore (from DOS 3.1, for its own tables), it takes Fail instead. Ignore
// is the answer because every DOS takes it: Fail (3) exists only from DOS
// 3.0 on. Answering Fail where DOS allows it would change no status, as
// the record decides each call either way; a critical error raised at
// every call of a run showed no outcome that the answer changed. The
// record is written through CS, which holds the program's one segment
// whatever DS is when DOS calls the handler. The handlers are 16-bit code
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
# Until .bss is cleared and the memory known to hold it, a handler may
# write no memory: this one answers Ignore, as the layer's does, and
# records nothing, as the refusals that it serves write nothing anyway.
    .globl start_critical_error_handler
start_critical_error_handler:
    movb $0, %al
    iret
    .code16gcc
)");

extern "C" char critical_error_handler[];

void
install_handlers()
{
    const unsigned short version = dos_version();
    const int major = version & 0xff;
    const int minor = version >> 8;
    commits_files = major > 3 || (major == 3 && minor >= 30);
    dos_set_vector(0x24, program_segment(), offset_of(critical_error_handler));
}
