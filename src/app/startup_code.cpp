#include "app/startup_code.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#endif

namespace swapshot {

namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
bool Traced() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) return line.find_first_not_of("\t 0", 10) != std::string::npos;
    return false;
}
#endif
}  // namespace

void ReleaseCheckCode() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (Traced()) return;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
            // The segments that are never written: clean pages of the file, dropped from this process only.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& h = info->dlpi_phdr[i];
                if (h.p_type != PT_LOAD || (h.p_flags & PF_W)) continue;
                const uintptr_t begin = (info->dlpi_addr + h.p_vaddr + page - 1) & ~(page - 1);
                const uintptr_t end = (info->dlpi_addr + h.p_vaddr + h.p_filesz) & ~(page - 1);
                if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
            }
            return 1;  // the program comes first; its libraries are not ours to drop
        },
        nullptr);
#endif
}

}  // namespace swapshot
