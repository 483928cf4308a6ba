/*
 * Builds a JNIEnv and a JavaVM out of plain function tables, so that JNI calls can be run and
 * checked on a host without a Java VM. Nearly every table function logs its call through record
 * and then answers from the one shared FakeJni, whose fields a test sets beforehand and reads
 * afterwards. Exceptions are modelled by two flags: throw_next arms one, pending says that one is
 * raised. The tables are filled once, on the first fake_jni() call, which also hands the VM to
 * jni_set_vm, so a test has to go through fake_jni() before the code it tests asks for an env.
 */
#include "fake_jni.h"

#include <mutex>

#include "jni/tables/host_env.h"

namespace {

FakeJni fake;
// Guards the append to fake.calls in record. The other fields are set by the test before it starts
// the calls that read them.
std::mutex record_mutex;
JNINativeInterface_ functions{};
JNIEnv_ env_struct{};
JNIInvokeInterface_ invoke{};
JavaVM_ vm_struct{};

// Appends one call to the log. The caller of the JNI function must supply at least
// fake.record_args elements whenever args is not null, because that many are copied without a
// length to check against; the field setters pass a single jvalue, so for them record_args may be
// at most 1.
void record(const char* fn, jobject obj, jclass cls, jmethodID mid, const jvalue* args) {
    std::lock_guard<std::mutex> lock(record_mutex);
    FakeCall c;
    c.fn = fn;
    c.obj = obj;
    c.cls = cls;
    c.mid = mid;
    // Kept apart from args, since an empty vector also results when record_args is 0.
    c.args_null = args == nullptr;
    if (args)
        c.args.assign(args, args + fake.record_args);
    fake.calls.push_back(std::move(c));
}

// Turns an armed throw_next into a pending exception. The flag is cleared on the way, so only one
// call throws, and callers record first, so the throwing call is in the log too.
void maybe_throw() {
    if (fake.throw_next) {
        fake.throw_next = false;
        fake.pending = true;
    }
}

// Defines the virtual, nonvirtual and static variants for one return type. For Int with member i,
// call_Int logs "CallIntMethodA" and returns fake.result.i. The preset value comes back even when
// the call throws, so a caller has to look at the exception state and not at the result.
#define FAKE_CALLS(Type, jtype, member)                                                           \
    jtype JNICALL call_##Type(JNIEnv*, jobject o, jmethodID m, const jvalue* a) {                 \
        record("Call" #Type "MethodA", o, nullptr, m, a);                                         \
        maybe_throw();                                                                            \
        return fake.result.member;                                                                \
    }                                                                                             \
    jtype JNICALL nonvirtual_##Type(JNIEnv*, jobject o, jclass c, jmethodID m, const jvalue* a) { \
        record("CallNonvirtual" #Type "MethodA", o, c, m, a);                                     \
        maybe_throw();                                                                            \
        return fake.result.member;                                                                \
    }                                                                                             \
    jtype JNICALL static_##Type(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {                \
        record("CallStatic" #Type "MethodA", nullptr, c, m, a);                                   \
        maybe_throw();                                                                            \
        return fake.result.member;                                                                \
    }

FAKE_CALLS(Object, jobject, l)
FAKE_CALLS(Boolean, jboolean, z)
FAKE_CALLS(Byte, jbyte, b)
FAKE_CALLS(Char, jchar, c)
FAKE_CALLS(Short, jshort, s)
FAKE_CALLS(Int, jint, i)
FAKE_CALLS(Long, jlong, j)
FAKE_CALLS(Float, jfloat, f)
FAKE_CALLS(Double, jdouble, d)
#undef FAKE_CALLS

void JNICALL call_Void(JNIEnv*, jobject o, jmethodID m, const jvalue* a) {
    // Void has no jvalue member to return, so its three variants are written out instead of coming
    // from the macro.
    record("CallVoidMethodA", o, nullptr, m, a);
    maybe_throw();
}
void JNICALL nonvirtual_Void(JNIEnv*, jobject o, jclass c, jmethodID m, const jvalue* a) {
    record("CallNonvirtualVoidMethodA", o, c, m, a);
    maybe_throw();
}
void JNICALL static_Void(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    record("CallStaticVoidMethodA", nullptr, c, m, a);
    maybe_throw();
}

jobject JNICALL new_object_a(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    record("NewObjectA", nullptr, c, m, a);
    // Unlike the Call functions, a constructor that throws answers null, as JNI specifies for
    // NewObject.
    if (fake.throw_next) {
        maybe_throw();
        return nullptr;
    }
    return fake.result.l;
}

// Not recorded, so lists compared with names() do not depend on how often the bridge checks for an
// exception.
jboolean JNICALL exception_check(JNIEnv*) { return fake.pending; }
void JNICALL exception_describe(JNIEnv*) { record("ExceptionDescribe", nullptr, nullptr, nullptr, nullptr); }
void JNICALL exception_clear(JNIEnv*) {
    record("ExceptionClear", nullptr, nullptr, nullptr, nullptr);
    fake.pending = false;
}
void JNICALL delete_local_ref(JNIEnv*, jobject o) { record("DeleteLocalRef", o, nullptr, nullptr, nullptr); }
void JNICALL delete_global_ref(JNIEnv*, jobject o) { record("DeleteGlobalRef", o, nullptr, nullptr, nullptr); }
jobject JNICALL new_global_ref(JNIEnv*, jobject o) {
    record("NewGlobalRef", o, nullptr, nullptr, nullptr);
    // fake_object values are 16 apart, so adding 8 cannot hit another of them: 0x7f0000000010
    // becomes 0x7f0000000018.
    return reinterpret_cast<jobject>(reinterpret_cast<std::uintptr_t>(o) + 8);  // a distinct value
}
jclass JNICALL find_class(JNIEnv*, const char* name) {
    record("FindClass", nullptr, nullptr, nullptr, nullptr);
    // A class name containing "Missing" fails with a pending exception and null. The match is
    // case-sensitive, and method names use "missing" in lower case.
    if (std::string(name).find("Missing") != std::string::npos) {
        fake.pending = true;
        return nullptr;
    }
    // The number lies between 0x500 and 0x14FF, and equal names give equal class references within
    // a run.
    return static_cast<jclass>(fake_object(0x500 + std::hash<std::string>{}(name) % 0x1000));
}
// One body serves both lookups; the template argument only picks the name that is recorded. Class
// and signature are ignored, so a test can predict the id with fake_method(name) alone.
template <bool is_static>
jmethodID JNICALL get_method_id(JNIEnv*, jclass, const char* name, const char*) {
    record(is_static ? "GetStaticMethodID" : "GetMethodID", nullptr, nullptr, nullptr, nullptr);
    if (std::string(name).find("missing") != std::string::npos) {
        fake.pending = true;
        return nullptr;
    }
    return fake_method(name);
}
jstring JNICALL new_string_utf(JNIEnv*, const char*) {
    record("NewStringUTF", nullptr, nullptr, nullptr, nullptr);
    // Counts up over the whole run, and reset() does not rewind it, so successive strings get
    // different references. The first is number 0x9001, above the range that find_class uses.
    static std::uintptr_t n = 0x9000;
    return static_cast<jstring>(fake_object(++n));
}

// Fields and arrays: a Get answers fake.result, a Set records its value as its one
// argument; sizes are fake.result.i.
jobject JNICALL get_object_field(JNIEnv*, jobject o, jfieldID) {
    record("GetObjectField", o, nullptr, nullptr, nullptr);
    return fake.result.l;
}
jbyte JNICALL get_byte_field(JNIEnv*, jobject o, jfieldID) {
    record("GetByteField", o, nullptr, nullptr, nullptr);
    return fake.result.b;
}
void JNICALL set_long_field(JNIEnv*, jobject o, jfieldID, jlong v) {
    jvalue a{};
    a.j = v;
    record("SetLongField", o, nullptr, nullptr, &a);
}
void JNICALL set_static_double_field(JNIEnv*, jclass c, jfieldID, jdouble v) {
    jvalue a{};
    a.d = v;
    record("SetStaticDoubleField", nullptr, c, nullptr, &a);
}
jint JNICALL throw_new(JNIEnv*, jclass c, const char*) {
    record("ThrowNew", nullptr, c, nullptr, nullptr);
    // Sets pending directly and leaves throw_next alone, so an exception thrown by the bridge does
    // not use up one that a test has armed.
    fake.pending = true;
    return 0;
}
jsize JNICALL get_array_length(JNIEnv*, jarray a) {
    record("GetArrayLength", a, nullptr, nullptr, nullptr);
    return fake.result.i;
}
void JNICALL get_long_array_region(JNIEnv*, jlongArray a, jsize, jsize, jlong*) {
    // Copies nothing: the destination buffer keeps its contents, and neither start nor length is
    // recorded.
    record("GetLongArrayRegion", a, nullptr, nullptr, nullptr);
}
jsize JNICALL get_string_length(JNIEnv*, jstring s) {
    record("GetStringLength", s, nullptr, nullptr, nullptr);
    return fake.result.i;
}
void JNICALL get_string_region(JNIEnv*, jstring s, jsize, jsize, jchar*) {
    record("GetStringRegion", s, nullptr, nullptr, nullptr);
}

// With get_env_ok false, *penv is left untouched and the caller has to attach. Attaching does not
// set get_env_ok, so GetEnv goes on answering JNI_EDETACHED until the test changes it.
jint JNICALL get_env(JavaVM*, void** penv, jint) {
    if (!fake.get_env_ok)
        return JNI_EDETACHED;
    *penv = fake.env;
    return JNI_OK;
}
jint JNICALL attach(JavaVM*, void** penv, void*) {
    // Every thread gets the same env pointer, so per-thread behaviour shows in the counters and
    // not in the env.
    ++fake.attaches;
    *penv = fake.env;
    return JNI_OK;
}
jint JNICALL detach(JavaVM*) {
    ++fake.detaches;
    return JNI_OK;
}

// Runs under the once_flag of fake_jni(), so it uses fake directly: calling fake_jni() from here
// would enter the same call_once again. Table entries that are not assigned stay null, so a test
// that makes the bridge use another JNI function needs an entry here first.
void install() {
#define SET_CALLS(Type)                                           \
    functions.Call##Type##MethodA = &call_##Type;                 \
    functions.CallNonvirtual##Type##MethodA = &nonvirtual_##Type; \
    functions.CallStatic##Type##MethodA = &static_##Type;
    SET_CALLS(Object)
    SET_CALLS(Boolean)
    SET_CALLS(Byte)
    SET_CALLS(Char)
    SET_CALLS(Short)
    SET_CALLS(Int)
    SET_CALLS(Long)
    SET_CALLS(Float)
    SET_CALLS(Double)
    SET_CALLS(Void)
#undef SET_CALLS
    functions.NewObjectA = &new_object_a;
    functions.ExceptionCheck = &exception_check;
    functions.ExceptionDescribe = &exception_describe;
    functions.ExceptionClear = &exception_clear;
    functions.DeleteLocalRef = &delete_local_ref;
    functions.DeleteGlobalRef = &delete_global_ref;
    functions.NewGlobalRef = &new_global_ref;
    functions.FindClass = &find_class;
    functions.GetMethodID = &get_method_id<false>;
    functions.GetStaticMethodID = &get_method_id<true>;
    functions.NewStringUTF = &new_string_utf;
    functions.GetObjectField = &get_object_field;
    functions.GetByteField = &get_byte_field;
    functions.SetLongField = &set_long_field;
    functions.SetStaticDoubleField = &set_static_double_field;
    functions.ThrowNew = &throw_new;
    functions.GetArrayLength = &get_array_length;
    functions.GetLongArrayRegion = &get_long_array_region;
    functions.GetStringLength = &get_string_length;
    functions.GetStringRegion = &get_string_region;
    env_struct.functions = &functions;
    invoke.GetEnv = &get_env;
    invoke.AttachCurrentThread = &attach;
    invoke.DetachCurrentThread = &detach;
    vm_struct.functions = &invoke;
    fake.env = &env_struct;
    // Comes last, so that the VM is published only after both tables and fake.env are complete.
    jni_set_vm(&vm_struct);
}

}  // namespace

std::vector<std::string> FakeJni::names() const {
    std::vector<std::string> out;
    for (const FakeCall& c : calls)
        out.push_back(c.fn);
    return out;
}

std::size_t FakeJni::count(const std::string& fn) const {
    std::size_t n = 0;
    for (const FakeCall& c : calls)
        n += c.fn == fn;
    return n;
}

// Leaves attaches, detaches and env as they are. env must survive, because install sets it only
// once; tests of the counters have to allow for earlier counts.
void FakeJni::reset() {
    calls.clear();
    record_args = 0;
    result = jvalue{};
    throw_next = false;
    pending = false;
    get_env_ok = true;
}

FakeJni& fake_jni() {
    static std::once_flag once;
    std::call_once(once, install);
    return fake;
}

// Multiplying by 16 keeps the low four bits zero, as in an aligned pointer, and the base puts the
// value above 4 GB, so a reference cut to 32 bits no longer compares equal.
jobject fake_object(std::uintptr_t n) { return reinterpret_cast<jobject>(0x7f0000000000ull + 16 * n); }

// Depends on the name alone, so equal names share an id whatever their class or signature. The
// modulus keeps the ids inside a 16 MB range below the fake_object values.
jmethodID fake_method(const std::string& name) {
    return reinterpret_cast<jmethodID>(0x6f0000000000ull + 16 * (std::hash<std::string>{}(name) % 0x100000));
}
