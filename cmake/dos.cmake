# A tiny-model MS-DOS .COM program for any 386, made with the build
# machine's own g++ and GNU ld: the compiler emits 32-bit code for 16-bit
# mode (-m16), ld places it at offset 100h of one segment (src/platform/dos/dos.ld),
# and objcopy takes the bytes out. There is no DOS C library: src/platform/dos is
# the platform layer, and its include folder stands in for the C headers.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

get_filename_component(tolvadar_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# The paths are quoted in the command lines, as a checkout's path may hold
# a blank.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie -fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics -mno-sse -mno-mmx -mno-80387 -ffunction-sections -fdata-sections -nostdinc -nostdinc++ -isystem \"${tolvadar_source}/src/platform/dos/include\"")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")

# ld is called directly: the compiler's driver would add its own start-up
# files and libraries, which are protected-mode code.
set(CMAKE_CXX_LINK_EXECUTABLE
    "ld -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T \"${tolvadar_source}/src/platform/dos/dos.ld\" <LINK_FLAGS> <OBJECTS> --start-group <LINK_LIBRARIES> --end-group -o <TARGET>")
