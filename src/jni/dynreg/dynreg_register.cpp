// Binding Java native methods to guest functions: the exports named as JNI short
// names (by reflection over the class's declared native methods) and the guest's own
// RegisterNatives calls.
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/cpu/cpu.h"
#include "core/hle/args.h"
#include "core/loader/loader.h"
#include "core/log.h"
#include "jni/dynreg/dynreg.h"
#include "jni/dynreg/dynreg_names.h"
#include "jni/tables/class_loader.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

constexpr jint native_modifier = 0x100;

ExportGroups collect_exports() {
    ExportGroups groups;
    module_for_each_export([&groups](const char* name, GuestAddr address) { dynreg_group_export(groups, name, address); });
    return groups;
}

// The text of a Java string, copied out.
std::string java_text(JNIEnv* env, jstring s) {
    std::string text;
    if (!s)
        return text;
    if (const char* chars = env->GetStringUTFChars(s, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(s, chars);
    }
    return text;
}

// After each reflective call: a pending exception is described and cleared (the JNI
// checker also wants every call that can throw followed by a check).
bool threw(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// 'L' for a reference type's descriptor, else its first character.
char descriptor_letter(const std::string& d) {
    if (d.empty())
        return 'V';
    return d[0] == 'L' || d[0] == '[' ? 'L' : d[0];
}

struct MethodIds {
    jmethodID get_declared_methods, get_name, get_modifiers, get_parameter_types, get_return_type;
};

// Binds one record to one method of clazz; true when the host accepted it.
bool register_one(JNIEnv* env, jclass clazz, const char* name, const char* sig, const NativeRecord* record) {
    const JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(sig), dynreg_make_stub(record)};
    if (env->RegisterNatives(clazz, &method, 1) == 0)
        return true;
    env->ExceptionClear();
    return false;
}

// Binds the native methods of one class to its exports; returns the number bound.
int bind_class(JNIEnv* env, const MethodIds& ids, const std::string& class_name, const std::vector<ExportEntry>& exports) {
    jclass clazz = jni_find_class(env, class_name.c_str());
    if (!clazz) {
        log_info("dynreg: class %s not found (%zu natives skipped)", class_name.c_str(), exports.size());
        return 0;
    }
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(clazz, ids.get_declared_methods));
    if (threw(env) || !methods)
        return 0;
    int count = 0;
    const jsize n = env->GetArrayLength(methods);
    for (jsize i = 0; i < n; ++i) {
        jobject m = env->GetObjectArrayElement(methods, i);
        const jint modifiers = env->CallIntMethod(m, ids.get_modifiers);
        if (threw(env) || (modifiers & native_modifier) == 0) {
            env->DeleteLocalRef(m);
            continue;
        }
        auto jname = static_cast<jstring>(env->CallObjectMethod(m, ids.get_name));
        threw(env);
        const std::string method_name = java_text(env, jname);
        const GuestAddr function = dynreg_pick_export(exports, method_name);
        if (function == 0) {
            env->DeleteLocalRef(jname);
            env->DeleteLocalRef(m);
            continue;
        }
        auto* record = new NativeRecord;
        record->guest_function = function;
        record->name = class_name + "." + method_name;
        std::string signature = "(";
        auto types = static_cast<jobjectArray>(env->CallObjectMethod(m, ids.get_parameter_types));
        threw(env);
        const jsize nt = types ? env->GetArrayLength(types) : 0;
        for (jsize k = 0; k < nt; ++k) {
            auto t = static_cast<jclass>(env->GetObjectArrayElement(types, k));
            const std::string d = dynreg_type_descriptor(env, t);
            signature += d;
            record->letters += descriptor_letter(d);
            env->DeleteLocalRef(t);
        }
        auto rt = static_cast<jclass>(env->CallObjectMethod(m, ids.get_return_type));
        threw(env);
        const std::string d = dynreg_type_descriptor(env, rt);
        signature += ")" + d;
        record->return_letter = descriptor_letter(d);
        if (register_one(env, clazz, method_name.c_str(), signature.c_str(), record))
            ++count;
        else
            log_info("dynreg: RegisterNatives failed for %s%s", record->name.c_str(), signature.c_str());
        env->DeleteLocalRef(rt);
        env->DeleteLocalRef(types);
        env->DeleteLocalRef(jname);
        env->DeleteLocalRef(m);
    }
    env->DeleteLocalRef(methods);
    return count;
}

jmethodID is_primitive_id = nullptr;
jmethodID class_get_name_id = nullptr;

const std::map<std::string, std::string>& primitive_descriptors() {
    static const std::map<std::string, std::string> table = {
        {"int", "I"}, {"long", "J"}, {"float", "F"}, {"double", "D"}, {"boolean", "Z"},
        {"byte", "B"}, {"char", "C"}, {"short", "S"}, {"void", "V"},
    };
    return table;
}

// A guest text the host may read: not null, not in the null page.
bool readable_guest_text(GuestAddr a) { return !is_null_address(a); }

}  // namespace

std::string dynreg_type_descriptor(JNIEnv* env, jclass c) {
    if (!is_primitive_id) {
        jclass class_class = env->FindClass("java/lang/Class");
        class_get_name_id = env->GetMethodID(class_class, "getName", "()Ljava/lang/String;");
        is_primitive_id = env->GetMethodID(class_class, "isPrimitive", "()Z");
    }
    if (!c)
        return "V";
    auto jname = static_cast<jstring>(env->CallObjectMethod(c, class_get_name_id));
    threw(env);
    std::string name = java_text(env, jname);
    env->DeleteLocalRef(jname);
    const jboolean primitive = env->CallBooleanMethod(c, is_primitive_id);
    threw(env);
    if (primitive) {
        const auto& table = primitive_descriptors();
        const auto it = table.find(name);
        return it == table.end() ? "V" : it->second;
    }
    for (char& ch : name)
        if (ch == '.')
            ch = '/';
    return name[0] == '[' ? name : "L" + name + ";";
}

int dynreg_register_all(JNIEnv* env) {
    const ExportGroups groups = collect_exports();
    jclass class_class = env->FindClass("java/lang/Class");
    jclass method_class = env->FindClass("java/lang/reflect/Method");
    const MethodIds ids{
        env->GetMethodID(class_class, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;"),
        env->GetMethodID(method_class, "getName", "()Ljava/lang/String;"),
        env->GetMethodID(method_class, "getModifiers", "()I"),
        env->GetMethodID(method_class, "getParameterTypes", "()[Ljava/lang/Class;"),
        env->GetMethodID(method_class, "getReturnType", "()Ljava/lang/Class;"),
    };
    int count = 0;
    for (const auto& [class_name, exports] : groups)
        count += bind_class(env, ids, class_name, exports);
    log_info("dynreg: registered %d native methods", count);
    return count;
}

int dynreg_register_guest_native(JNIEnv* env, jclass clazz, const char* name, const char* sig, GuestAddr fn) {
    std::string letters;
    char return_letter = 'V';
    // A malformed signature, or no class (a bad handle), never reaches the host.
    if (!clazz || !dynreg_signature_letters(sig, letters, return_letter)) {
        log_info("dynreg: guest RegisterNatives failed for %s%s", name, sig);
        return -1;
    }
    auto* record = new NativeRecord;
    record->guest_function = fn;
    record->letters = std::move(letters);
    record->return_letter = return_letter;
    record->name = name;
    if (register_one(env, clazz, name, sig, record))
        return 0;
    log_info("dynreg: guest RegisterNatives failed for %s%s", name, sig);
    return -1;
}

void dynreg_guest_register_natives(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    auto clazz = static_cast<jclass>(jni_lookup_handle(arg_word(cpu, 1)));
    const GuestAddr array = arg_word(cpu, 2);
    const std::uint32_t count = arg_word(cpu, 3);
    if (count & 0x80000000u) {
        log_info("JNI RegisterNatives from guest: method count %d refused", static_cast<std::int32_t>(count));
        set_result(cpu, static_cast<std::uint32_t>(-1));
        return;
    }
    if (count != 0 && is_null_address(array)) {
        log_info("JNI RegisterNatives from guest: method array %08x refused", array);
        set_result(cpu, static_cast<std::uint32_t>(-1));
        return;
    }
    std::int32_t result = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t entry[3];
        std::memcpy(entry, guest_ptr<const void>(array + 12 * i), sizeof entry);
        const GuestAddr name = entry[0], sig = entry[1], fn = entry[2];
        if (!readable_guest_text(name) || !readable_guest_text(sig)) {
            log_info("dynreg: guest RegisterNatives method %u has no name or signature", i);
            result = -1;
            continue;
        }
        if (dynreg_register_guest_native(env, clazz, guest_ptr<const char>(name), guest_ptr<const char>(sig), fn) != 0)
            result = -1;
    }
    log_info("JNI RegisterNatives from guest: %u methods", count);
    set_result(cpu, static_cast<std::uint32_t>(result));
}
