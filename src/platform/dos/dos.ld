/* A .COM program: one segment, loaded at offset 100h. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
psp_tail_length = 0x80;
psp_tail = 0x81;
psp_environment_segment = 0x2c;
SECTIONS
{
    . = 0x100;
    .text : { *(.text.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}
ASSERT(SIZEOF(.init_array) == 0, "a .COM program runs no constructors")
/* The stack the program needs beyond .bss: the deepest call chain's frames
   (-fstack-usage) with room for the interrupts that run on the program's
   stack, DOS's INT 21h entry and the BIOS's and resident programs' handlers
   of the timer and the keyboard. */
stack_size = 0x800;
memory_needed = __bss_end + stack_size;
ASSERT(memory_needed <= 0xfffc, "code, data and stack must share one 64 KiB segment")
