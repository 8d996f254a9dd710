#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the window game hands back to the system after a burst of work.
//
// Two things stay resident after such a burst and are not used again until
// the next one. The heap keeps the pages of what was freed (the GL driver's
// shader compiler frees most of what it allocates, and a scene load frees
// the last scene's objects); glibc returns only the top of the heap unless
// asked. And the driver's shader compiler, LLVM with over a hundred MB of
// code, runs only while a shader or one of its draw-time variants compiles,
// yet every page of it that its start-up or the last compile touched stays
// mapped (some 50 MB here). Those pages are clean copies of the library
// file: dropping them costs a fault from the page cache when one runs again.
//
// Linux with glibc only; elsewhere these do nothing (and CodeOf finds nothing).
class ResidentMemory {
public:
    struct CodeRange {
        uintptr_t Begin = 0;
        uintptr_t End = 0;
    };

    // Allocations of MmapThreshold bytes or more each get their own mapping,
    // returned to the system when freed. glibc otherwise raises that
    // threshold to the size of every large block freed (up to 32 MB), and
    // the window's large buffers (the 3D view's copies, decoded pictures and
    // sounds, mesh arrays) then land in the heap, where their pages stay
    // after they go. Call first thing, before other threads start.
    static constexpr size_t MmapThreshold = size_t{1} << 20;
    static void ConfigureAllocator();
    // Frees the heap's unused pages and drops the compiler's code pages, or
    // with `isAllCode` those of every shared library.
    // A few milliseconds: for the moment after a burst, not every frame.
    static void Release(bool isAllCode);
    // The resident set now, in bytes (0 where it cannot be read).
    static size_t ResidentBytes();

    // The executable segments, page-aligned, of the loaded libraries whose
    // path `isWanted` accepts, leaving out any library that patches its own
    // code at load (text relocations): its copied pages would be lost.
    static std::vector<CodeRange> CodeOf(const std::function<bool(const std::string& path)>& isWanted);
    // The GL driver's shader compiler (a path ending in libLLVM-<version>.so...).
    static bool IsCompilerLibrary(const std::string& path);
};

} // namespace app
