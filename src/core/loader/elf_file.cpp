#include "core/loader/elf_file.h"

#include <cstdio>

namespace elf {

ReadResult read_file(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return ReadResult::cannot_open;
    ReadResult result = ReadResult::short_read;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // Offsets inside an ELF32 file are 32-bit: a larger file cannot be one.
    if (size >= 0 && static_cast<unsigned long>(size) <= 0xFFFFFFFFul && std::fseek(f, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size())
            result = ReadResult::ok;
    }
    std::fclose(f);
    return result;
}

bool is_arm32_header(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= ehdr_size && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F' &&
           bytes[4] == class_32 && read16(&bytes[e_machine]) == machine_arm;
}

}  // namespace elf
