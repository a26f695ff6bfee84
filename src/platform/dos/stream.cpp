// The layer's stdio streams over DOS handles: one update stream, for the
// file that fopen opens, and standard output in text mode.
#include <cstdio>

#include "device_output.h"
#include "drive_swap.h"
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

// Writes the buffered bytes out; a file that takes fewer than all of them
// is full, and the bytes are dropped either way, as C libraries drop them.
static bool
write_out(FILE *stream)
{
    if (stream->mode != WRITING || stream->count == 0)
        return true;
    bool failed = false;
    if (is_device(stream)) {
        failed =
            !write_to_device(stream->handle, stream->buffer, stream->count);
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

} // extern "C"

// The opened file is closed while the layer's INT 24h handler is still in
// place: DOS puts the caller's back before it closes what a program left
// open.
void
close_streams()
{
    (void)fflush(stdout);
    if (opened_file.in_use)
        (void)fclose(&opened_file);
}
