// A builder of small synthetic ELF32 ARM shared objects for loader edge cases. The first
// segment starts at file offset 0 and holds the headers and dynamic tables (its file size
// grows to fit them); the other segments' file bytes follow, filled with 0xA0 + index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct SynthSegment {
    std::uint32_t vaddr;
    std::uint32_t filesz;
    std::uint32_t memsz;
};

struct SynthSymbol {
    std::string name;
    std::uint32_t value;
    std::uint8_t info;     // binding << 4 | type
    std::uint16_t shndx;   // 0: undefined
};

struct SynthElf {
    std::vector<SynthSegment> loads;
    std::vector<SynthSymbol> symbols;       // after symbol 0
    std::uint32_t dt_init = 0;              // DT_INIT value, 0 for none
    std::vector<std::uint32_t> init_array;  // DT_INIT_ARRAY entries, in the first segment
};

Bytes build_elf(SynthElf desc);
