// DT_NEEDED reader for library discovery. Reads only what it walks (the ELF header, the
// program headers, the dynamic section and the names), not the whole file; every
// structure and name is bounds-checked against the file, and a file that is short or
// malformed anywhere gives an empty list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/loader/elf_file.h"
#include "core/loader/loader.h"

namespace {

// A file read piecewise through one window of its bytes.
class FileWindow {
public:
    static constexpr std::uint32_t window_size = 16 * 1024;

    explicit FileWindow(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_size >= 0)
            size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~FileWindow() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    bool opened() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }
    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // The length bytes at offset (length <= window_size), or null when they lie past the
    // end of the file or cannot be read.
    const std::uint8_t* at(std::uint64_t offset, std::uint32_t length) {
        if (!fits(offset, length))
            return nullptr;
        if ((offset < start_ || offset + length > start_ + filled_) && !fill(offset, length))
            return nullptr;
        return buffer_.data() + (offset - start_);
    }

    // The NUL-terminated text at offset; none when the file ends (or cannot be read)
    // before its NUL. Reads from the window as far as it holds the text.
    std::optional<std::string> text_at(std::uint64_t offset) {
        std::string text;
        while (offset < size_) {
            if ((offset < start_ || offset >= start_ + filled_) &&
                !fill(offset, static_cast<std::uint32_t>(std::min<std::uint64_t>(window_size, size_ - offset))))
                return std::nullopt;
            const std::uint8_t* p = buffer_.data() + (offset - start_);
            const auto length = static_cast<std::uint32_t>(start_ + filled_ - offset);
            if (const void* end = std::memchr(p, 0, length)) {
                text.append(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(end) - p);
                return text;
            }
            text.append(reinterpret_cast<const char*>(p), length);
            offset += length;
        }
        return std::nullopt;
    }

private:
    // Reads the window at offset (as much of the file as it takes); false when fewer
    // than `need` bytes arrive.
    bool fill(std::uint64_t offset, std::uint32_t need) {
        const std::uint64_t want = std::min<std::uint64_t>(window_size, size_ - offset);
        const ssize_t got = pread(fd_, buffer_.data(), want, static_cast<off_t>(offset));
        if (got < 0 || static_cast<std::uint64_t>(got) < need)
            return false;
        start_ = offset;
        filled_ = static_cast<std::uint64_t>(got);
        return true;
    }

    int fd_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(window_size);
    std::uint64_t start_ = 0;
    std::uint64_t filled_ = 0;
};

// What the dynamic section at dyn names: its DT_STRTAB address (the last one, if any)
// and the string-table offsets of its DT_NEEDED names, in order; false when the walk
// leaves the file.
struct DynamicNeeds {
    std::optional<std::uint32_t> strtab_address;
    std::vector<std::uint32_t> names;
};
bool read_needs(FileWindow& file, std::uint64_t dyn, DynamicNeeds& needs) {
    for (std::uint64_t at = dyn;; at += elf::dyn_size) {
        const std::uint8_t* entry = file.at(at, elf::dyn_size);
        if (!entry)
            return false;
        const std::uint32_t tag = elf::read32(entry);
        if (tag == elf::dt_null)
            return true;
        if (tag == elf::dt_strtab)
            needs.strtab_address = elf::read32(entry + 4);
        else if (tag == elf::dt_needed)
            needs.names.push_back(elf::read32(entry + 4));
    }
}

// File offset of a virtual address through the PT_LOAD that holds it in the file; 0 when
// none does.
std::uint32_t file_offset(const std::vector<std::uint8_t>& phdrs, std::uint32_t address) {
    for (std::size_t ph = 0; ph < phdrs.size(); ph += elf::phdr_size) {
        const std::uint32_t vaddr = elf::read32(&phdrs[ph + elf::p_vaddr]);
        if (elf::read32(&phdrs[ph + elf::p_type]) == elf::pt_load && address >= vaddr &&
            address - vaddr < elf::read32(&phdrs[ph + elf::p_filesz]))
            return address - vaddr + elf::read32(&phdrs[ph + elf::p_offset]);
    }
    return 0;
}

// Appends the DT_NEEDED names of the dynamic section at dyn; false when a structure or a
// name lies outside the file.
bool append_needed(FileWindow& file, const std::vector<std::uint8_t>& phdrs, std::uint64_t dyn,
                   std::vector<std::string>& names) {
    DynamicNeeds needs;
    if (!read_needs(file, dyn, needs))
        return false;
    const std::uint32_t strtab = needs.strtab_address ? file_offset(phdrs, *needs.strtab_address) : 0;
    for (const std::uint32_t offset : needs.names) {
        std::optional<std::string> name = file.text_at(static_cast<std::uint64_t>(strtab) + offset);
        if (!name)
            return false;
        names.push_back(std::move(*name));
    }
    return true;
}

}  // namespace

std::vector<std::string> elf_read_needed(const char* path) {
    FileWindow file(path);
    // Offsets inside an ELF32 file are 32-bit: a larger file cannot be one.
    if (!file.opened() || file.size() > 0xFFFFFFFFu)
        return {};
    const std::uint8_t* header = file.at(0, elf::ehdr_size);
    if (!header || !elf::is_arm32_header(std::vector<std::uint8_t>(header, header + elf::ehdr_size)))
        return {};
    const std::uint32_t phoff = elf::read32(header + elf::e_phoff);
    const std::uint32_t phnum = elf::read16(header + elf::e_phnum);
    const std::uint64_t phsize = static_cast<std::uint64_t>(phnum) * elf::phdr_size;
    if (!file.fits(phoff, phsize))
        return {};
    std::vector<std::uint8_t> phdrs(phsize);
    for (std::uint64_t done = 0; done < phsize;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(FileWindow::window_size, phsize - done));
        const std::uint8_t* p = file.at(phoff + done, piece);
        if (!p)
            return {};
        std::memcpy(phdrs.data() + done, p, piece);
        done += piece;
    }
    std::vector<std::string> names;
    for (std::size_t ph = 0; ph < phdrs.size(); ph += elf::phdr_size) {
        if (elf::read32(&phdrs[ph + elf::p_type]) != elf::pt_dynamic)
            continue;
        if (!append_needed(file, phdrs, elf::read32(&phdrs[ph + elf::p_offset]), names))
            return {};
    }
    return names;
}
