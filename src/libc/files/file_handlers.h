// The file, directory and memory-mapping handlers that do more than forward; the
// registration unit binds them, with the plain forwards, into the three families.
#pragma once
#include "core/types.h"

namespace files {

// Descriptors (descriptors.cpp).
void h_open(Cpu& cpu);
void h_writev(Cpu& cpu);
void h_fcntl(Cpu& cpu);

// Paths and status records (paths.cpp).
void h_stat(Cpu& cpu);
void h_lstat(Cpu& cpu);
void h_fstat(Cpu& cpu);
void h_getcwd(Cpu& cpu);
void h_realpath(Cpu& cpu);
void h_utime(Cpu& cpu);
void h_utimes(Cpu& cpu);
void h_fnmatch(Cpu& cpu);

// Directory handles (directories.cpp).
void h_opendir(Cpu& cpu);
void h_readdir(Cpu& cpu);
void h_closedir(Cpu& cpu);
void h_readdir_r(Cpu& cpu);

// Mappings and heap queries (mapping.cpp).
void h_mmap(Cpu& cpu);
void h_mmap2(Cpu& cpu);
void h_mmap64(Cpu& cpu);
void h_munmap(Cpu& cpu);
void h_mprotect(Cpu& cpu);
void h_posix_memalign(Cpu& cpu);
void h_malloc_usable_size(Cpu& cpu);

}  // namespace files
