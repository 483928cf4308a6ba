// Library discovery: the guest libraries of the native-library directory in load order.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "core/loader/loader.h"

namespace {

constexpr char suffix[] = "_arm32.so";
constexpr std::size_t suffix_len = sizeof suffix - 1;
constexpr int max_depth = 16;

bool name_before(const LibraryEntry& a, const LibraryEntry& b) {
    auto bytes_before = [](const std::string& x, const std::string& y) {
        const std::size_t n = std::min(x.size(), y.size());
        const int c = std::memcmp(x.data(), y.data(), n);
        return c != 0 ? c < 0 : x.size() < y.size();
    };
    if (a.file_name != b.file_name)
        return bytes_before(a.file_name, b.file_name);
    return bytes_before(a.library_name, b.library_name);
}

struct Visitor {
    const std::string& dir;
    const std::vector<LibraryEntry>& found;
    std::set<std::string> done;
    std::vector<LibraryEntry> order;

    void visit(std::size_t index, int depth) {
        const LibraryEntry& entry = found[index];
        if (done.count(entry.library_name) || depth > max_depth)
            return;
        const std::string path = dir + "/" + entry.file_name;
        for (const std::string& needed : elf_read_needed(path.c_str()))
            for (std::size_t j = 0; j < found.size(); ++j)
                if (found[j].library_name == needed)
                    visit(j, depth + 1);
        if (done.count(entry.library_name))
            return;
        done.insert(entry.library_name);
        order.push_back(entry);
    }
};

}  // namespace

std::vector<LibraryEntry> discover(const std::string& native_dir) {
    std::vector<LibraryEntry> found;
    if (DIR* d = opendir(native_dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::size_t len = std::strlen(e->d_name);
            if (len >= suffix_len + 1 && std::memcmp(e->d_name + len - suffix_len, suffix, suffix_len) == 0) {
                std::string file(e->d_name, len);
                found.push_back({file, file.substr(0, len - suffix_len) + ".so"});
            }
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end(), name_before);
    Visitor v{native_dir, found, {}, {}};
    for (std::size_t i = 0; i < found.size(); ++i)
        v.visit(i, 0);
    return std::move(v.order);
}
