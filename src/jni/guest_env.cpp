/*
 * Builds the JNIEnv and JavaVM function tables in guest memory and keeps the address of a one-word
 * cell for each. Guest code holds the cell's address, reads the table's address from it and calls
 * through a slot, the double indirection JNI uses in C. jni_init fills the handler map before the
 * slots, because each slot looks up its handler by name as its thunk is made.
 */
#include "jni/guest_env.h"

#include <cstdint>
#include <string>

#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "jni/functions/handler_map.h"
#include "jni/functions/java_vm.h"
#include "jni/slots.h"

namespace {

GuestAddr guest_env_cell = 0;
GuestAddr guest_vm_cell = 0;
JniHandlerMap handler_map;

// Guest addresses are used as host addresses unchanged, with no base added.
std::uint32_t* words(GuestAddr a) { return reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(a)); }

void fill_handler_map() {
    jni_bind_calls(handler_map);
    jni_bind_new_object(handler_map);
    jni_bind_lookups(handler_map);
    jni_bind_references(handler_map);
    jni_bind_exceptions(handler_map);
    jni_bind_strings(handler_map);
    jni_bind_vm_queries(handler_map);
    jni_bind_throws(handler_map);
    jni_bind_fields(handler_map);
    jni_bind_arrays(handler_map);
    jni_bind_objects(handler_map);
    jni_bind_critical(handler_map);
    jni_bind_buffers(handler_map);
}

// An unbound name gives null, which is still passed to hle_make_thunk for that slot.
HleHandler handler_for(const char* name) {
    const auto it = handler_map.find(name);
    return it == handler_map.end() ? nullptr : it->second;
}

GuestAddr make_cell(GuestAddr table) {
    const GuestAddr cell = guest_malloc(4);
    *words(cell) = table;
    return cell;
}

}  // namespace

void jni_init(HleHandler register_natives) {
    fill_handler_map();
    // Set after the groups have bound theirs, so this handler wins over one bound under the same
    // name.
    handler_map["RegisterNatives"] = register_natives;

    const GuestAddr env_table = guest_malloc(4 * jni_env_slot_count);
    for (std::size_t n = 0; n < jni_env_slot_count; ++n) {
        const char* name = jni_env_slot_names[n];
        words(env_table)[n] = jni_slot_is_reserved(name)
                                  ? 0
                                  : hle_make_thunk(("JNIEnv::" + std::string(name)).c_str(), handler_for(name));
    }
    guest_env_cell = make_cell(env_table);

    const GuestAddr vm_table = guest_malloc(4 * jni_vm_slot_count);
    words(vm_table)[0] = 0;
    words(vm_table)[1] = 0;
    words(vm_table)[2] = 0;
    words(vm_table)[3] = hle_make_thunk("JavaVM::DestroyJavaVM", &jni_vm_destroy);
    words(vm_table)[4] = hle_make_thunk("JavaVM::AttachCurrentThread", &jni_vm_attach);
    words(vm_table)[5] = hle_make_thunk("JavaVM::DetachCurrentThread", &jni_vm_detach);
    words(vm_table)[6] = hle_make_thunk("JavaVM::GetEnv", &jni_vm_get_env);
    // Both attach slots run the same handler.
    words(vm_table)[7] = hle_make_thunk("JavaVM::AttachCurrentThreadAsDaemon", &jni_vm_attach);
    guest_vm_cell = make_cell(vm_table);
}

GuestAddr jni_guest_env() { return guest_env_cell; }

GuestAddr jni_guest_vm() { return guest_vm_cell; }
