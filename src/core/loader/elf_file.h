// ELF32 ARM file layout and whole-file reading, shared by the loader and the DT_NEEDED
// reader. Offsets are those of the 32-bit little-endian ELF format.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace elf {

constexpr std::uint32_t ehdr_size = 52;
constexpr std::uint32_t phdr_size = 32;
constexpr std::uint32_t dyn_size = 8;
constexpr std::uint32_t sym_size = 16;
constexpr std::uint32_t rel_size = 8;

// ELF header fields.
constexpr std::uint32_t e_phoff = 28;
constexpr std::uint32_t e_phnum = 44;
constexpr std::uint32_t e_machine = 18;
constexpr std::uint8_t class_32 = 1;
constexpr std::uint16_t machine_arm = 40;

// Program header fields.
constexpr std::uint32_t p_type = 0;
constexpr std::uint32_t p_offset = 4;
constexpr std::uint32_t p_vaddr = 8;
constexpr std::uint32_t p_filesz = 16;
constexpr std::uint32_t p_memsz = 20;
constexpr std::uint32_t p_flags = 24;
constexpr std::uint32_t pf_x = 1;
constexpr std::uint32_t pt_load = 1;
constexpr std::uint32_t pt_dynamic = 2;
constexpr std::uint32_t pt_arm_exidx = 0x70000001;

// Dynamic tags.
constexpr std::uint32_t dt_null = 0;
constexpr std::uint32_t dt_needed = 1;
constexpr std::uint32_t dt_pltrelsz = 2;
constexpr std::uint32_t dt_hash = 4;
constexpr std::uint32_t dt_strtab = 5;
constexpr std::uint32_t dt_symtab = 6;
constexpr std::uint32_t dt_strsz = 10;
constexpr std::uint32_t dt_init = 12;
constexpr std::uint32_t dt_rel = 17;
constexpr std::uint32_t dt_relsz = 18;
constexpr std::uint32_t dt_jmprel = 23;
constexpr std::uint32_t dt_init_array = 25;
constexpr std::uint32_t dt_init_arraysz = 27;

// Symbol fields.
constexpr std::uint32_t st_name = 0;
constexpr std::uint32_t st_value = 4;
constexpr std::uint32_t st_info = 12;
constexpr std::uint32_t st_shndx = 14;
constexpr std::uint8_t stb_weak = 2;
constexpr std::uint8_t stt_func = 2;

// Relocation types.
constexpr std::uint32_t r_arm_none = 0;
constexpr std::uint32_t r_arm_abs32 = 2;
constexpr std::uint32_t r_arm_glob_dat = 21;
constexpr std::uint32_t r_arm_jump_slot = 22;
constexpr std::uint32_t r_arm_relative = 23;

inline std::uint32_t read32(const void* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint16_t read16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void write32(void* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
inline void write16(void* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

enum class ReadResult { ok, cannot_open, short_read };

// Reads the whole file (size from seeking to its end) into bytes.
ReadResult read_file(const char* path, std::vector<std::uint8_t>& bytes);

// True when the bytes start with a full ELF header of class 32-bit and machine ARM.
bool is_arm32_header(const std::vector<std::uint8_t>& bytes);

}  // namespace elf
