# What a Windows build needs besides the toolchain: one .exe per program with no DLLs
# beside it, the Win32 API in its wide-character form, and Wine to run the tests here.
if(ROSTERMILL_WINDOW)
    # Windows has a window of its own (winapp/); the Qt one is for Linux.
    message(STATUS "The Qt window is not built for Windows: ROSTERMILL_WINDOW set to OFF")
    set(ROSTERMILL_WINDOW OFF CACHE BOOL "Build the Qt window and what uses it" FORCE)
endif()

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601)
# The C and C++ runtimes and the thread library go into each program.
add_link_options(-static)
# No link time in the programs' headers (nor so in their checksums): the same sources give
# the same .exe whenever they are built.
add_link_options(-Wl,--no-insert-timestamp)
# 64-bit Windows keeps the stack 16-byte aligned and GCC cannot align it further, so the
# vector search's 32- and 64-byte registers must not be spilled with aligned moves.
add_compile_options(-Wa,-muse-unaligned-vector-move)

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(ROSTERMILL_WINE wine)
    if(ROSTERMILL_WINE)
        # A Wine prefix of the build's own; CTest starts each test program through this.
        set(CMAKE_CROSSCOMPILING_EMULATOR
            "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh;${PROJECT_BINARY_DIR}/wineprefix")
    endif()
endif()
