// The guest's dynamic-linker calls. Every guest library is loaded at start-up, so they
// only look things up: dlopen hands out a token, dlsym searches the HLE registry and then
// the loaded libraries, dladdr and the exception-index look-ups answer from the modules.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "libc/common/guest_pointers.h"
#include "libc/dl/dl_sets.h"

namespace {

// _URC_FAILURE of the ARM exception-handling ABI.
constexpr std::uint32_t urc_failure = 9;

// Guest Dl_info.
struct GuestDlInfo {
    std::uint32_t dli_fname;
    std::uint32_t dli_fbase;
    std::uint32_t dli_sname;
    std::uint32_t dli_saddr;
};
static_assert(sizeof(GuestDlInfo) == 16);

// dlopen handle -> the name given to dlopen. Never destroyed: guest threads may still
// call in while the process exits.
std::mutex dl_handles_mutex;
auto& dl_handles = *new std::unordered_map<GuestAddr, std::string>;

// Guest address of the text of the last dlsym failure, 0 when there is none.
std::atomic<GuestAddr> dl_last_error{0};

std::string handle_name(GuestAddr handle) {
    std::lock_guard<std::mutex> lock(dl_handles_mutex);
    const auto it = dl_handles.find(handle);
    return it == dl_handles.end() ? "?" : it->second;
}

void h_dlopen(Cpu& cpu) {
    const char* name = arg_ptr<const char>(cpu, 0);
    const std::string text = name ? name : "";
    const GuestAddr handle = guest_strdup(text.c_str());
    {
        std::lock_guard<std::mutex> lock(dl_handles_mutex);
        dl_handles[handle] = text;
    }
    set_result(cpu, handle);
}

void h_dlsym(Cpu& cpu) {
    const GuestAddr handle = arg_word(cpu, 0);
    const char* name = arg_ptr<const char>(cpu, 1);
    if (name) {
        if (const GuestAddr a = hle_resolve(name)) {
            set_result(cpu, a);
            return;
        }
        if (const GuestAddr a = module_find_symbol(name)) {
            set_result(cpu, a);
            return;
        }
    }
    log_info("dlsym(%s, %s) -> not found", handle_name(handle).c_str(), name ? name : "(null)");
    dl_last_error.store(intern_guest_string("symbol not found"));
    set_result(cpu, 0);
}

void h_dlerror(Cpu& cpu) { set_result(cpu, dl_last_error.exchange(0)); }

void h_dladdr(Cpu& cpu) {
    const Module* m = module_by_address(arg_word(cpu, 0));
    if (!m) {
        set_result(cpu, 0);
        return;
    }
    const GuestDlInfo info{intern_guest_string(m->name.c_str()), m->bias, 0, 0};
    std::memcpy(arg_ptr(cpu, 1), &info, sizeof info);
    set_result(cpu, 1);
}

// __gnu_Unwind_Find_exidx(pc, &count): the .ARM.exidx table of the module holding pc.
void h_find_exidx(Cpu& cpu) {
    const Module* m = module_by_address(arg_word(cpu, 0));
    const std::uint32_t count = m ? m->exidx_count : 0;
    if (void* out = arg_ptr(cpu, 1))
        std::memcpy(out, &count, 4);
    set_result(cpu, m ? m->exidx : 0);
}

void h_unwind_cpp_pr0(Cpu& cpu) {
    log_info("__aeabi_unwind_cpp_pr0 called");
    set_result(cpu, urc_failure);
}

}  // namespace

void register_linker_handlers() {
    hle_register("dlopen", h_dlopen);
    hle_register("dlclose", answer<0>);
    hle_register("dlsym", h_dlsym);
    hle_register("dlerror", h_dlerror);
    hle_register("__gnu_Unwind_Find_exidx", h_find_exidx);
    hle_register("dl_unwind_find_exidx", h_find_exidx);
}

void register_linker_extras() {
    hle_register("dladdr", h_dladdr);
    hle_register("__aeabi_unwind_cpp_pr0", h_unwind_cpp_pr0);
}
