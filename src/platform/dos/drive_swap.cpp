// The layer's refusal of a path that needs a disk swap, read from the
// BIOS's equipment list, IOCTL 440Eh and DOS's current directory structure.
#include "drive_swap.h"

#include "services.h"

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
// the disk of a drive that another letter holds. The entries' size is the
// running DOS's: 30h may say another version to the program (MS-DOS's
// SETVER, FreeDOS's VERSION=, which keeps 58h-byte entries whatever it
// says), where 3306h, from DOS 5 on, still gives the true one.
static unsigned short
drive_behind(unsigned short drive)
{
    unsigned short lists_segment = 0;
    unsigned short lists = 0;
    dos_list_of_lists(&lists_segment, &lists);
    unsigned short version = dos_true_version();
    if (version == 0)
        version = dos_version();
    const unsigned short entry = (version & 0xff) >= 4 ? 0x58 : 0x51;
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

// IOCTL 440Eh names the letter that owns the drive, or 0 when only one
// letter maps to it. A SUBST letter shares its drive's unit, and is
// judged by that drive; a letter that another holds and that the CDS
// shows no drive behind (a table this DOS keeps in another form) is
// refused, as its open could wait for a disk. DOS before 3.2 has no 440Eh
// and swaps all the same, so there A: and B: are refused on a machine with
// one floppy drive. A drive of no block driver, whose 440Eh fails too, is
// left to the open.
bool
needs_a_disk_swap(const char *path)
{
    unsigned short drive = drive_of(path);
    unsigned short owner = 0;
    if (!dos_drive_owner(drive, &owner))
        return drive <= 2 && floppy_drives() == 1;
    if (owner == 0 || owner == drive)
        return false;
    const unsigned short behind = drive_behind(drive);
    if (behind == drive || behind == 0)
        return true;
    drive = behind;
    if (!dos_drive_owner(drive, &owner))
        return false;
    return owner != 0 && owner != drive;
}
