#include "jni_test_env.h"

#include <cstring>
#include <mutex>
#include <regex>
#include <sstream>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "jni/guest_env.h"
#include "jni/slots.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "support.h"

namespace {

Module* bridge = nullptr;

}  // namespace

FakeJni& jni_test_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        fake_jni();
        test_hle_init();
        bridge = elf_load(guest_library_path("jnibridge").c_str(), "libjnibridge.so");
    });
    FakeJni& f = fake_jni();
    f.reset();
    return f;
}

GuestAddr bridge_fn(const char* name) { return bridge ? module_lookup_symbol(*bridge, name) : 0; }

std::uint64_t bridge_call(const char* name, const std::vector<std::uint32_t>& args) {
    return call_guest(bridge_fn(name), args.data(), static_cast<int>(args.size()));
}

GuestAddr env_slot(const char* jni_name) {
    const GuestAddr table = *reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(jni_guest_env()));
    for (std::size_t n = 0; n < jni_env_slot_count; ++n)
        if (std::strcmp(jni_env_slot_names[n], jni_name) == 0)
            return reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(table))[n];
    return 0;
}

std::uint64_t call_with_regs(GuestAddr fn, const std::vector<std::uint32_t>& regs,
                             const std::vector<std::uint32_t>& stack) {
    std::vector<std::uint32_t> block{fn, 0, 0, 0, 0};
    for (std::size_t i = 0; i < regs.size() && i < 4; ++i)
        block[1 + i] = regs[i];
    const auto n = static_cast<std::uint32_t>((stack.size() + 1) & ~std::size_t{1});
    block.push_back(n);
    block.insert(block.end(), stack.begin(), stack.end());
    block.resize(6 + n);
    // The block lives in guest memory for the trampoline to read.
    thread_local GuestAddr area = guest_malloc(4096);
    std::memcpy(at<void>(area), block.data(), 4 * block.size());
    return bridge_call("t_trampoline", {area});
}

std::uint64_t call_slot(const char* jni_name, const std::vector<std::uint32_t>& regs,
                        const std::vector<std::uint32_t>& stack) {
    std::vector<std::uint32_t> r{jni_guest_env()};
    r.insert(r.end(), regs.begin(), regs.end());
    return call_with_regs(env_slot(jni_name), r, stack);
}

std::vector<std::string> logged(const std::function<void()>& fn) {
    // "ravix I MM-DD HH:MM:SS PID TID message", PID and TID padded with spaces.
    static const std::regex line(R"(ravix [A-Z] \S+ \S+ +\d+ +\d+ (.*))");
    std::vector<std::string> messages;
    std::istringstream text(capture_stderr(fn));
    std::smatch m;
    for (std::string l; std::getline(text, l);)
        if (std::regex_match(l, m, line))
            messages.push_back(m[1]);
    return messages;
}

bool has_line(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages)
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}
