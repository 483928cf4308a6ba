// loader: the guest libraries. Owns library discovery in the native-library directory
// (with the DT_NEEDED order), the ELF checks, loading, relocation and linking of
// images, hooks, the initializer runs and their reports, and the module registry with
// its look-ups (handed down to the Cpu for crash dumps).
//
// Uses interp (initializers), hle (imports resolve to handlers and thunks), cpu, memory
// and the core basics.
//
// Public: this header. (loader_internal.h and elf_file.h are the loader's own.)
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

// The bytes [start, end); 64-bit, so a range that ends at 2^32 does not wrap.
struct ByteRange {
    std::uint64_t start = 0, end = 0;
};

struct Module {
    std::string name;          // library name, e.g. libgame.so
    GuestAddr bias = 0;        // guest address of virtual address 0
    std::uint32_t span = 0;    // mapped image size
    GuestAddr exidx = 0;
    std::uint32_t exidx_count = 0;
    GuestAddr init_array = 0;
    std::uint32_t init_count = 0;
    GuestAddr symtab = 0;
    GuestAddr strtab = 0;
    std::uint32_t nsyms = 0;
    GuestAddr hash = 0;
    GuestAddr base = 0;        // first mapped byte, bias + lowest PT_LOAD page; the image
                               // is [base, base + span)
    // Guest ranges of the tables the loader itself reads (dynamic section, hash, symbol
    // and string tables, both relocation tables); empty ranges for absent tables.
    std::vector<ByteRange> loader_tables;
};

// Maps, relocates and links the library at path; null on failure (after a log line,
// except for a short read). A malformed file is refused before anything is written
// outside its image.
Module* elf_load(const char* path, const char* library_name);
// The module's own definition of name, 0 if none.
GuestAddr module_lookup_symbol(const Module& module, const char* name);
// The first definition in load order, else 0.
GuestAddr module_find_symbol(const char* name);
// The first module in load order whose image [base, base + span) holds address, or null.
const Module* module_by_address(GuestAddr address);
// Calls fn(name, address) for every exported function of every module.
void module_for_each_export(const std::function<void(const char*, GuestAddr)>& fn);
// Redirects the module's function entry to the handler's thunk; false when the module does
// not define the symbol (or its patch would lie outside its image or over one of its
// loader tables) or the handler does not exist.
bool elf_hook(Module& module, const char* symbol, const char* handler);
// Runs the module's init_array through call_guest_interp and writes its reports.
void module_run_initializers(Module& module);
struct LibraryEntry {
    std::string file_name;     // e.g. libgame_arm32.so
    std::string library_name;  // e.g. libgame.so
};
// The guest libraries of the directory, each after the libraries it needs.
std::vector<LibraryEntry> discover(const std::string& native_dir);
// DT_NEEDED names of the file in dynamic-section order; empty when unreadable/malformed.
std::vector<std::string> elf_read_needed(const char* path);
// All loaded modules in load order.
const std::vector<Module*>& module_list();
