/* A .COM program: one segment, loaded at offset 100h. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
psp_tail_length = 0x80;
psp_tail = 0x81;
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
ASSERT(__bss_end < 0xf000, "code, data and stack must share one 64 KiB segment")
