// The layer's stdio over DOS handles: one update stream for the host file
// and standard output in text mode.
#include <cstdio>
#include <cstdlib>

#include "format.h"
#include "int21.h"

enum { BUFFER_SIZE = 512 };
enum { STREAMS_MAX = 1 }; // the host file
enum stream_mode { IDLE, READING, WRITING };

struct dos_stream {
    unsigned short handle;
    bool in_use, error, end_of_file, text_mode;
    stream_mode mode;
    long buffer_start; // file offset of buffer[0]
    int count;         // bytes in the buffer: read from or to be written
    int next;          // the next byte to read
    char buffer[BUFFER_SIZE];
};

static dos_stream standard_output = {1,    true, false, false, true,
                                     IDLE, 0,    0,     0,     {}};
static dos_stream files[STREAMS_MAX];
FILE *const stdout = &standard_output;

// Writes the buffered bytes out; a short write is a failure, and the bytes
// are dropped either way, as C libraries drop them.
static bool
write_out(FILE *stream)
{
    if (stream->mode != WRITING || stream->count == 0)
        return true;
    dos_registers r = {0x4000, stream->handle,
                       static_cast<unsigned short>(stream->count),
                       offset_of(stream->buffer)};
    const bool failed = int21(&r) || r.ax != stream->count;
    if (!failed)
        stream->buffer_start += stream->count;
    stream->count = 0;
    if (failed)
        stream->error = true;
    return !failed;
}

static void
put_byte(FILE *stream, char c)
{
    if (stream->mode == READING)
        return; // a read may not turn into a write without a seek
    stream->mode = WRITING;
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

// A device (NUL, CON, PRN, AUX) is opened like a file by DOS; IOCTL 4400h
// tells them apart.
bool
is_device(FILE *stream)
{
    dos_registers r = {0x4400, stream->handle, 0, 0};
    return int21(&r) || (r.dx & 0x80) != 0;
}

extern "C" {

FILE *
fopen(const char *path, const char *mode)
{
    if (mode[0] != 'r' || mode[1] != 'b' || mode[2] != '+' || mode[3] != '\0')
        return nullptr;
    dos_stream *stream = nullptr;
    for (int i = 0; i < STREAMS_MAX && stream == nullptr; ++i)
        if (!files[i].in_use)
            stream = &files[i];
    if (stream == nullptr)
        return nullptr;
    // 3Dh opens an existing file only; access code 2 is read and write.
    dos_registers r = {0x3d02, 0, 0, offset_of(path)};
    if (int21(&r))
        return nullptr;
    *stream = dos_stream{};
    stream->handle = r.ax;
    stream->in_use = true;
    return stream;
}

int
getc(FILE *stream)
{
    if (stream->mode == WRITING)
        return EOF; // a write may not turn into a read without a seek
    if (stream->next == stream->count) {
        if (stream->error || stream->end_of_file)
            return EOF;
        stream->buffer_start += stream->count;
        stream->count = stream->next = 0;
        dos_registers r = {0x3f00, stream->handle, BUFFER_SIZE,
                           offset_of(stream->buffer)};
        if (int21(&r)) {
            stream->error = true;
            return EOF;
        }
        if (r.ax == 0) {
            stream->end_of_file = true;
            return EOF;
        }
        stream->mode = READING;
        stream->count = r.ax;
    }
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
    const auto position = static_cast<unsigned long>(offset);
    dos_registers r = {0x4200, stream->handle,
                       static_cast<unsigned short>(position >> 16),
                       static_cast<unsigned short>(position & 0xffff)};
    if (int21(&r)) {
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
// not be written: the stream was reading, or a full buffer failed to go out.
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

int
snprintf(char *buffer, size_t size, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int count = format_into(buffer, size, format, arguments);
    va_end(arguments);
    return count;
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

int
fflush(FILE *stream)
{
    return write_out(stream) ? 0 : EOF;
}

int
fclose(FILE *stream)
{
    const bool written = write_out(stream);
    dos_registers r = {0x3e00, stream->handle, 0, 0};
    const bool closed = !int21(&r);
    stream->in_use = false;
    return written && closed ? 0 : EOF;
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
    (void)write_out(stdout);
    for (dos_stream &stream : files)
        if (stream.in_use)
            (void)fclose(&stream);
    dos_registers r = {static_cast<unsigned short>(0x4c00 | (status & 0xff)), 0,
                       0, 0};
    (void)int21(&r);
    for (;;) {
    }
}

} // extern "C"
