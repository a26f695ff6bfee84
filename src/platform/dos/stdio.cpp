// The layer's stdio over DOS handles: one update stream, for the file that
// fopen opens, and standard output in text mode.
#include <cstdio>
#include <cstdlib>

#include "format.h"
#include "handlers.h"
#include "services.h"
#include "stdio_dos.h"

enum { BUFFER_SIZE = 512 };
enum stream_mode { IDLE, READING, WRITING };
enum handle_kind { NOT_KNOWN, DISK_FILE, DEVICE };

// A buffered stream over a DOS handle.
struct handle_stream {
    unsigned short handle;
    bool in_use, error, end_of_file, text_mode;
    bool uncommitted; // written since the last commit
    handle_kind kind;
    stream_mode mode;
    long buffer_start; // file offset of buffer[0]
    int count;         // bytes in the buffer: read from or to be written
    int next;          // the next byte to read
    char buffer[BUFFER_SIZE];
};

// Both streams start zeroed in .bss, which keeps their buffers out of the
// program file; start_stdio gives standard output its handle and mode.
static handle_stream standard_output;
static handle_stream opened_file; // the one file fopen opens
FILE *const stdout = &standard_output;

extern "C" void
start_stdio()
{
    standard_output.handle = 1;
    standard_output.text_mode = true;
}

bool
is_device(FILE *stream)
{
    if (stream->kind == NOT_KNOWN) {
        unsigned short information = 0;
        stream->kind = !dos_device_information(stream->handle, &information) ||
                               (information & 0x80) != 0
                           ? DEVICE
                           : DISK_FILE;
    }
    return stream->kind == DEVICE;
}

// A raw write reports nothing a driver does not report: a serial port that
// the machine lacks takes every byte of one and sends none. So the device
// is asked first whether it can take output (IOCTL 4407h), for a while, as
// a printer may be busy; one that stays unready fails the write. (Cooked
// mode met that missing port only by chance, in its look at the input.)
enum { READY_WAIT_TICKS = 37 }; // about two seconds of the BIOS's timer

// The BIOS's tick count, at 0040h:006Ch, read in place: INT 1Ah would
// clear the midnight flag that DOS needs to move the date on.
static unsigned short
bios_ticks()
{
    unsigned short ticks = 0;
    asm volatile("pushw %%fs\n\t"
                 "movw $0x40, %0\n\t"
                 "movw %0, %%fs\n\t"
                 "movw %%fs:0x6c, %0\n\t"
                 "popw %%fs"
                 : "=r"(ticks));
    return ticks;
}

// Whether the device on handle can take output, asked until it says so or
// the wait is over.
static bool
device_takes_output(unsigned short handle)
{
    const unsigned short start = bios_ticks();
    for (;;) {
        bool ready = false;
        if (!dos_output_ready(handle, &ready))
            return false;
        if (ready)
            return true;
        if (static_cast<unsigned short>(bios_ticks() - start) >
            READY_WAIT_TICKS)
            return false;
    }
}

// A character device goes out in raw mode (IOCTL 4401h, bit 5): in its
// usual cooked mode DOS looks at the keyboard at every byte, where a Ctrl-C
// would break the run and a Ctrl-S would stop it until a key is pressed,
// and it stops the write at a Ctrl-Z. The caller's mode is put back after
// the write, as the caller's shell shares the device.
static bool
write_to_device(FILE *stream)
{
    if (!device_takes_output(stream->handle))
        return false;
    unsigned short mode = 0;
    if (!dos_device_information(stream->handle, &mode))
        return false;
    if (!dos_set_device_information(stream->handle,
                                    static_cast<unsigned short>(mode | 0x20)))
        return false;
    bool failed = false;
    int done = 0;
    while (!failed && done < stream->count) {
        unsigned short written = 0;
        // A raw device that takes nothing takes nothing more on a retry.
        failed = !dos_write(stream->handle, stream->buffer + done,
                            static_cast<unsigned short>(stream->count - done),
                            &written) ||
                 written == 0;
        done += written;
    }
    return dos_set_device_information(stream->handle, mode) && !failed;
}

// Writes the buffered bytes out; a file that takes fewer than all of them
// is full, and the bytes are dropped either way, as C libraries drop them.
static bool
write_out(FILE *stream)
{
    if (stream->mode != WRITING || stream->count == 0)
        return true;
    bool failed = false;
    if (is_device(stream)) {
        failed = !write_to_device(stream);
    } else {
        unsigned short written = 0;
        failed =
            !dos_write(stream->handle, stream->buffer,
                       static_cast<unsigned short>(stream->count), &written) ||
            written != stream->count;
    }
    if (!failed)
        stream->buffer_start += stream->count;
    stream->uncommitted = true;
    stream->count = 0;
    if (failed)
        stream->error = true;
    return !failed;
}

// A write only fills DOS's buffers; the sectors are written when the file
// is committed or closed. Committing is what makes a status that follows
// true of the disk. DOS before 3.3 has no 68h; 0Dh, which every DOS has,
// writes every changed buffer out, and an in-place write of the same
// length needs no new directory entry. It reports a failure only as a
// critical error, which the record catches.
static bool
commit(FILE *stream)
{
    if (!stream->uncommitted || is_device(stream))
        return true;
    stream->uncommitted = false;
    if (dos_commits_files())
        return dos_commit(stream->handle);
    return dos_reset_disks();
}

// The change of direction. C lets an update stream turn between reading
// and writing only at a seek, which leaves it IDLE; each step refuses a
// turn that comes without one.

// Readies stream for a write, false when it is refused.
static bool
to_writing(FILE *stream)
{
    if (stream->mode == READING)
        return false;
    stream->mode = WRITING;
    return true;
}

// Fills the buffer from the file, false when no byte came.
static bool
refill(FILE *stream)
{
    if (stream->error || stream->end_of_file)
        return false;
    stream->buffer_start += stream->count;
    stream->count = stream->next = 0;
    unsigned short got = 0;
    if (!dos_read(stream->handle, stream->buffer, BUFFER_SIZE, &got)) {
        stream->error = true;
        return false;
    }
    if (got == 0) {
        stream->end_of_file = true;
        return false;
    }
    stream->count = got;
    return true;
}

// Readies stream to give a byte, false when it is refused or has none.
static bool
to_reading(FILE *stream)
{
    if (stream->mode == WRITING)
        return false;
    if (stream->next < stream->count)
        return true;
    if (!refill(stream))
        return false;
    // Only bytes read make it a reading stream: where the first read met
    // the end of the file, a write may still follow without a seek.
    stream->mode = READING;
    return true;
}

static void
put_byte(FILE *stream, char c)
{
    if (!to_writing(stream))
        return;
    if (stream->count == BUFFER_SIZE)
        (void)write_out(stream);
    stream->buffer[stream->count++] = c;
}

static void
put_to_stream(void *context, char c)
{
    auto *stream = static_cast<FILE *>(context);
    if (c == '\n' && stream->text_mode)
        put_byte(stream, '\r');
    put_byte(stream, c);
}

// The BIOS's equipment list (INT 11h): how many floppy drives the machine
// has.
static int
floppy_drives()
{
    unsigned short equipment = 0;
    asm volatile("int $0x11" : "=a"(equipment));
    return (equipment & 1) != 0 ? ((equipment >> 6) & 3) + 1 : 0;
}

// The drive letter path begins with (1 for A:), or the current drive.
static unsigned short
drive_of(const char *path)
{
    const char letter = static_cast<char>(path[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && path[1] == ':')
        return static_cast<unsigned short>(letter - 'a' + 1);
    return static_cast<unsigned short>(dos_current_drive() + 1);
}

// A byte of DOS's own memory, read in place.
static unsigned char
far_byte(unsigned short segment, unsigned short offset)
{
    unsigned char value = 0;
    asm volatile("pushw %%fs\n\tmovw %1, %%fs\n\tmovb %%fs:(%%bx), %0\n\t"
                 "popw %%fs"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

static unsigned short
far_word(unsigned short segment, unsigned short offset)
{
    return static_cast<unsigned short>(
        far_byte(segment, offset) |
        far_byte(segment, static_cast<unsigned short>(offset + 1)) << 8);
}

// The drive a SUBST letter stands for: the letter its path begins with in
// DOS's current directory structure (CDS), whose far address is at 16h of
// DOS's list of lists (52h, DOS 3.1 and later), in entries of 51h bytes
// before DOS 4 and 58h from it; 0 for a path of no drive letter (a network
// drive). Read in memory, as the true name (60h) would make FreeDOS ask for
// the disk of a drive that another letter holds.
static unsigned short
drive_behind(unsigned short drive)
{
    unsigned short lists_segment = 0;
    unsigned short lists = 0;
    dos_list_of_lists(&lists_segment, &lists);
    const unsigned short entry = (dos_version() & 0xff) >= 4 ? 0x58 : 0x51;
    const char letter =
        static_cast<char>(far_byte(far_word(lists_segment, lists + 0x18),
                                   static_cast<unsigned short>(
                                       far_word(lists_segment, lists + 0x16) +
                                       (drive - 1) * entry)) |
                          0x20);
    if (letter >= 'a' && letter <= 'z')
        return static_cast<unsigned short>(letter - 'a' + 1);
    return 0;
}

// Whether path is on a drive whose disk another letter holds now: on a
// machine with one floppy drive, A: and B: are that one drive, and DOS
// would stop at "Insert diskette for drive B:" until a key is pressed.
// IOCTL 440Eh names the letter that owns the drive, or 0 when only one
// letter maps to it. A SUBST letter shares its drive's unit, and is
// judged by that drive. DOS before 3.2 has no 440Eh and swaps all the
// same, so there A: and B: are refused on a machine with one floppy
// drive. A drive of no block driver, whose 440Eh fails too, is left to
// the open.
static bool
needs_a_disk_swap(const char *path)
{
    unsigned short drive = drive_of(path);
    unsigned short owner = 0;
    if (!dos_drive_owner(drive, &owner))
        return drive <= 2 && floppy_drives() == 1;
    if (owner == 0 || owner == drive)
        return false;
    const unsigned short behind = drive_behind(drive);
    if (behind == drive)
        return true;
    drive = behind;
    if (drive == 0 || !dos_drive_owner(drive, &owner))
        return false;
    return owner != 0 && owner != drive;
}

extern "C" {

FILE *
fopen(const char *path, const char *mode)
{
    if (mode[0] != 'r' || mode[1] != 'b' || mode[2] != '+' || mode[3] != '\0')
        return nullptr;
    if (opened_file.in_use || needs_a_disk_swap(path))
        return nullptr;
    unsigned short handle = 0;
    if (!dos_open(path, DOS_READ_WRITE, &handle))
        return nullptr;
    // A standard handle that was closed and could not be filled with NUL
    // (DOS's file table full) would make the file receive console text.
    if (handle <= 2) {
        (void)dos_close(handle);
        return nullptr;
    }
    handle_stream *stream = &opened_file;
    *stream = handle_stream{};
    stream->handle = handle;
    stream->in_use = true;
    return stream;
}

int
getc(FILE *stream)
{
    if (!to_reading(stream))
        return EOF;
    return static_cast<unsigned char>(stream->buffer[stream->next++]);
}

long
ftell(FILE *stream)
{
    return stream->buffer_start +
           (stream->mode == WRITING ? stream->count : stream->next);
}

int
fseek(FILE *stream, long offset, int whence)
{
    if (whence != SEEK_SET || offset < 0 || !write_out(stream))
        return -1;
    if (!dos_seek(stream->handle, static_cast<unsigned long>(offset))) {
        stream->error = true;
        return -1;
    }
    stream->buffer_start = offset;
    stream->count = stream->next = 0;
    stream->mode = IDLE;
    stream->end_of_file = false;
    return 0;
}

// Formats into stream; as a C library does, returns -1 when a byte could
// not be written: to_writing refused the stream, which was reading, or a
// full buffer failed to go out.
static int
format_to(FILE *stream, const char *format, va_list arguments)
{
    const bool failed_before = stream->error;
    const int count = format_with(put_to_stream, stream, format, arguments);
    if (stream->mode == READING || (stream->error && !failed_before))
        return -1;
    return count;
}

int
vprintf(const char *format, va_list arguments)
{
    return format_to(stdout, format, arguments);
}

int
printf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int count = format_to(stdout, format, arguments);
    va_end(arguments);
    return count;
}

int
fprintf(FILE *stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int count = format_to(stream, format, arguments);
    va_end(arguments);
    return count;
}

// As format_to: 0 when a byte could not be written, as C allows fewer than
// count then.
size_t
fwrite(const void *items, size_t size, size_t count, FILE *stream)
{
    const bool failed_before = stream->error;
    const size_t written = put_items(put_to_stream, stream, items, size, count);
    if (stream->mode == READING || (stream->error && !failed_before))
        return 0;
    return written;
}

int
sscanf(const char *text, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int count = scan_text(text, format, arguments);
    va_end(arguments);
    return count;
}

// Flushing a stream on a file also commits it: a status decided after the
// flush must hold for the disk, not for DOS's buffers.
int
fflush(FILE *stream)
{
    if (!write_out(stream))
        return EOF;
    if (!commit(stream)) {
        stream->error = true;
        return EOF;
    }
    return 0;
}

int
fclose(FILE *stream)
{
    const bool flushed = fflush(stream) == 0;
    const bool closed = dos_close(stream->handle);
    stream->in_use = false;
    return flushed && closed ? 0 : EOF;
}

int
ferror(FILE *stream)
{
    return stream->error ? 1 : 0;
}

void
clearerr(FILE *stream)
{
    stream->error = false;
    stream->end_of_file = false;
}

void
exit(int status)
{
    // The opened file is closed here, while the layer's INT 24h handler is
    // still in place: DOS puts the caller's back before it closes what a
    // program left open.
    (void)fflush(stdout);
    if (opened_file.in_use)
        (void)fclose(&opened_file);
    dos_exit(static_cast<unsigned char>(status & 0xff));
}

} // extern "C"
