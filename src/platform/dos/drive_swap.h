// drive_swap.h: the refusal of a path whose disk DOS would ask the user to
// put in, which the layer's fopen makes before it opens anything.
#pragma once

// Whether path is on a drive whose disk another letter holds now: on a
// machine with one floppy drive, A: and B: are that one drive, and DOS
// would stop at "Insert diskette for drive B:" until a key is pressed.
bool needs_a_disk_swap(const char *path);
