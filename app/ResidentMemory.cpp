/*
 * Measures the process's resident memory and gives unused pages back to the system. Release trims
 * the heap, then asks CodeOf for the code ranges of the chosen libraries and drops their pages.
 * CodeOf has the dynamic loader call VisitObject for each loaded object, with a Search carrying
 * the filter and the result list. Reading the resident size needs Linux; the rest also needs
 * glibc.
 */
#include "app/ResidentMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(__linux__) && defined(__GLIBC__)
#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace app {

namespace {

#if defined(__linux__) && defined(__GLIBC__)
struct Search {
    const std::function<bool(const std::string&)>* IsWanted;
    std::vector<ResidentMemory::CodeRange>* Out;
    uintptr_t Page;
};

// Looks for the mark in both places the ELF format allows: a DT_TEXTREL entry of its own, or the
// DF_TEXTREL bit inside DT_FLAGS.
bool HasTextRelocations(const dl_phdr_info& info)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type != PT_DYNAMIC)
            continue;
        for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + ph.p_vaddr); d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

int VisitObject(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<Search*>(data);
    // Returning 0 tells dl_iterate_phdr to go on with the next object, so a skipped library does
    // not end the search.
    if (!info->dlpi_name || !(*search.IsWanted)(info->dlpi_name) || HasTextRelocations(*info))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X) || (ph.p_flags & PF_W))
            continue;
        // Rounds outwards to whole pages, as madvise needs a page-aligned start. With 4096-byte
        // pages, 0x100 bytes at 0x1234 become 0x1000 to 0x2000.
        const uintptr_t begin = (info->dlpi_addr + ph.p_vaddr) & ~(search.Page - 1);
        const uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + search.Page - 1) & ~(search.Page - 1);
        search.Out->push_back({begin, end});
    }
    return 0;
}
#endif

} // namespace

bool ResidentMemory::IsCompilerLibrary(const std::string& path)
{
    // Only the file name is compared, so a folder named libLLVM does not make its contents match.
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.compare(name, 7, "libLLVM") == 0 && path.find(".so", name) != std::string::npos;
}

std::vector<ResidentMemory::CodeRange> ResidentMemory::CodeOf(const std::function<bool(const std::string&)>& isWanted)
{
    std::vector<CodeRange> out;
#if defined(__linux__) && defined(__GLIBC__)
    Search search{&isWanted, &out, static_cast<uintptr_t>(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(VisitObject, &search);
#else
    (void)isWanted;
#endif
    return out;
}

size_t ResidentMemory::ResidentBytes()
{
#if defined(__linux__)
    // Asked every frame: the file stays open and is read again from its
    // start (a fifth of what opening it each time costs).
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return 0;
    char text[128];
    // Reads from offset 0 each time without moving the file position, and leaves one byte for the
    // terminator.
    const ssize_t got = pread(statm, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    char* afterTotal = nullptr;
    // The first number, the total size, is parsed only to step over it. The second is the resident
    // size in pages: "5000 1200" with 4096-byte pages gives 4915200 bytes.
    std::strtoull(text, &afterTotal, 10);
    char* afterResident = nullptr;
    const unsigned long long resident = std::strtoull(afterTotal, &afterResident, 10);
    if (afterResident == afterTotal)
        return 0;
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

void ResidentMemory::ConfigureAllocator()
{
#if defined(__linux__) && defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(MmapThreshold));
#endif
}

void ResidentMemory::Release(bool isAllCode)
{
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(__linux__) && defined(__GLIBC__)
    // Private, clean file pages: the next run of that code reads them back
    // from the page cache (a debugger's breakpoints in it would go too).
    const auto isWanted = [isAllCode](const std::string& path) { return isAllCode ? !path.empty() && path.front() == '/' : IsCompilerLibrary(path); };
    for (const CodeRange& r : CodeOf(isWanted))
        madvise(reinterpret_cast<void*>(r.Begin), r.End - r.Begin, MADV_DONTNEED);
#else
    (void)isAllCode;
#endif
}

} // namespace app
