// Directory handles: a guest handle stands for a host directory stream and owns one
// guest dirent buffer (the 32-bit ARM layout, 280 bytes) that every readdir refills.
#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/keep_errno.h"
#include "core/memory/memory.h"
#include "libc/files/file_handlers.h"

namespace {

struct GuestDirent {
    std::uint64_t ino;
    std::int64_t off;
    std::uint16_t reclen;
    std::uint8_t type;
    char name[256];
    std::uint8_t pad[5];
};
static_assert(sizeof(GuestDirent) == 280 && offsetof(GuestDirent, name) == 19);

// The handle block only gives the handle a unique guest address; it is never read.
constexpr std::uint32_t handle_block_size = 16;

struct DirEntry {
    DIR* stream;
    GuestAddr buffer;
};

// Guest handle -> host stream and buffer; both live for the process (never destroyed,
// so that guest threads still running at exit find them).
std::mutex& dir_mutex = *new std::mutex;
std::unordered_map<GuestAddr, DirEntry>& dir_handles = *new std::unordered_map<GuestAddr, DirEntry>;

}  // namespace

namespace files {

void h_opendir(Cpu& cpu) {
    DIR* stream = opendir(arg_ptr<const char>(cpu, 0));
    if (!stream) {
        set_result(cpu, 0);
        return;
    }
    GuestAddr handle, buffer;
    {
        KeepErrno keep;
        handle = guest_malloc(handle_block_size);
        buffer = handle ? guest_malloc(sizeof(GuestDirent)) : 0;
    }
    if (buffer == 0) {
        // No guest heap left for the handle: the stream goes back and the guest is told.
        guest_free(handle);
        closedir(stream);
        errno = ENOMEM;
        set_result(cpu, 0);
        return;
    }
    {
        std::lock_guard lock(dir_mutex);
        dir_handles[handle] = {stream, buffer};
    }
    set_result(cpu, handle);
}

void h_readdir(Cpu& cpu) {
    DirEntry entry;
    {
        std::lock_guard lock(dir_mutex);
        auto it = dir_handles.find(arg_word(cpu, 0));
        if (it == dir_handles.end()) {
            set_result(cpu, 0);
            return;
        }
        entry = it->second;
    }
    const dirent* d = readdir(entry.stream);
    if (!d) {
        set_result(cpu, 0);
        return;
    }
    GuestDirent g{};
    g.ino = d->d_ino;
    g.off = d->d_off;
    g.reclen = sizeof(GuestDirent);
    g.type = d->d_type;
    const std::size_t name_len = strnlen(d->d_name, sizeof g.name - 1);
    std::memcpy(g.name, d->d_name, name_len);
    std::memcpy(guest_ptr(entry.buffer), &g, sizeof g);
    set_result(cpu, entry.buffer);
}

// An unknown handle gives -1 without errno.
void h_closedir(Cpu& cpu) {
    DirEntry entry;
    const GuestAddr handle = arg_word(cpu, 0);
    {
        std::lock_guard lock(dir_mutex);
        auto it = dir_handles.find(handle);
        if (it == dir_handles.end()) {
            set_result(cpu, static_cast<std::uint32_t>(-1));
            return;
        }
        entry = it->second;
        dir_handles.erase(it);
    }
    const int result = closedir(entry.stream);
    {
        KeepErrno keep;
        guest_free(entry.buffer);
        guest_free(handle);
    }
    set_result(cpu, static_cast<std::uint32_t>(result));
}

// Every call reports the end of the directory.
void h_readdir_r(Cpu& cpu) {
    if (void* result = arg_ptr(cpu, 2)) {
        const std::uint32_t none = 0;
        std::memcpy(result, &none, sizeof none);
    }
    set_result(cpu, 0);
}

}  // namespace files
