// The guest JNIEnv and JavaVM tables and the JavaVM functions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "jni/guest_env.h"
#include "jni/slots.h"
#include "jni_test_env.h"

namespace {

// Every member of the host's JNINativeInterface_ up to GetObjectRefType, in any order.
#define JNI_SLOTS(X) \
    X(reserved0) X(reserved1) X(reserved2) X(reserved3) X(GetVersion) X(DefineClass) X(FindClass) \
    X(FromReflectedMethod) X(FromReflectedField) X(ToReflectedMethod) X(GetSuperclass) X(IsAssignableFrom) \
    X(ToReflectedField) X(Throw) X(ThrowNew) X(ExceptionOccurred) X(ExceptionDescribe) X(ExceptionClear) \
    X(FatalError) X(PushLocalFrame) X(PopLocalFrame) X(NewGlobalRef) X(DeleteGlobalRef) X(DeleteLocalRef) \
    X(IsSameObject) X(NewLocalRef) X(EnsureLocalCapacity) X(AllocObject) X(NewObject) X(NewObjectV) X(NewObjectA) \
    X(GetObjectClass) X(IsInstanceOf) X(GetMethodID) X(CallObjectMethod) X(CallObjectMethodV) X(CallObjectMethodA) \
    X(CallBooleanMethod) X(CallBooleanMethodV) X(CallBooleanMethodA) X(CallByteMethod) X(CallByteMethodV) \
    X(CallByteMethodA) X(CallCharMethod) X(CallCharMethodV) X(CallCharMethodA) X(CallShortMethod) \
    X(CallShortMethodV) X(CallShortMethodA) X(CallIntMethod) X(CallIntMethodV) X(CallIntMethodA) X(CallLongMethod) \
    X(CallLongMethodV) X(CallLongMethodA) X(CallFloatMethod) X(CallFloatMethodV) X(CallFloatMethodA) \
    X(CallDoubleMethod) X(CallDoubleMethodV) X(CallDoubleMethodA) X(CallVoidMethod) X(CallVoidMethodV) \
    X(CallVoidMethodA) X(CallNonvirtualObjectMethod) X(CallNonvirtualObjectMethodV) X(CallNonvirtualObjectMethodA) \
    X(CallNonvirtualBooleanMethod) X(CallNonvirtualBooleanMethodV) X(CallNonvirtualBooleanMethodA) \
    X(CallNonvirtualByteMethod) X(CallNonvirtualByteMethodV) X(CallNonvirtualByteMethodA) \
    X(CallNonvirtualCharMethod) X(CallNonvirtualCharMethodV) X(CallNonvirtualCharMethodA) \
    X(CallNonvirtualShortMethod) X(CallNonvirtualShortMethodV) X(CallNonvirtualShortMethodA) \
    X(CallNonvirtualIntMethod) X(CallNonvirtualIntMethodV) X(CallNonvirtualIntMethodA) X(CallNonvirtualLongMethod) \
    X(CallNonvirtualLongMethodV) X(CallNonvirtualLongMethodA) X(CallNonvirtualFloatMethod) \
    X(CallNonvirtualFloatMethodV) X(CallNonvirtualFloatMethodA) X(CallNonvirtualDoubleMethod) \
    X(CallNonvirtualDoubleMethodV) X(CallNonvirtualDoubleMethodA) X(CallNonvirtualVoidMethod) \
    X(CallNonvirtualVoidMethodV) X(CallNonvirtualVoidMethodA) X(GetFieldID) X(GetObjectField) X(GetBooleanField) \
    X(GetByteField) X(GetCharField) X(GetShortField) X(GetIntField) X(GetLongField) X(GetFloatField) \
    X(GetDoubleField) X(SetObjectField) X(SetBooleanField) X(SetByteField) X(SetCharField) X(SetShortField) \
    X(SetIntField) X(SetLongField) X(SetFloatField) X(SetDoubleField) X(GetStaticMethodID) \
    X(CallStaticObjectMethod) X(CallStaticObjectMethodV) X(CallStaticObjectMethodA) X(CallStaticBooleanMethod) \
    X(CallStaticBooleanMethodV) X(CallStaticBooleanMethodA) X(CallStaticByteMethod) X(CallStaticByteMethodV) \
    X(CallStaticByteMethodA) X(CallStaticCharMethod) X(CallStaticCharMethodV) X(CallStaticCharMethodA) \
    X(CallStaticShortMethod) X(CallStaticShortMethodV) X(CallStaticShortMethodA) X(CallStaticIntMethod) \
    X(CallStaticIntMethodV) X(CallStaticIntMethodA) X(CallStaticLongMethod) X(CallStaticLongMethodV) \
    X(CallStaticLongMethodA) X(CallStaticFloatMethod) X(CallStaticFloatMethodV) X(CallStaticFloatMethodA) \
    X(CallStaticDoubleMethod) X(CallStaticDoubleMethodV) X(CallStaticDoubleMethodA) X(CallStaticVoidMethod) \
    X(CallStaticVoidMethodV) X(CallStaticVoidMethodA) X(GetStaticFieldID) X(GetStaticObjectField) \
    X(GetStaticBooleanField) X(GetStaticByteField) X(GetStaticCharField) X(GetStaticShortField) \
    X(GetStaticIntField) X(GetStaticLongField) X(GetStaticFloatField) X(GetStaticDoubleField) \
    X(SetStaticObjectField) X(SetStaticBooleanField) X(SetStaticByteField) X(SetStaticCharField) \
    X(SetStaticShortField) X(SetStaticIntField) X(SetStaticLongField) X(SetStaticFloatField) \
    X(SetStaticDoubleField) X(NewString) X(GetStringLength) X(GetStringChars) X(ReleaseStringChars) \
    X(NewStringUTF) X(GetStringUTFLength) X(GetStringUTFChars) X(ReleaseStringUTFChars) X(GetArrayLength) \
    X(NewObjectArray) X(GetObjectArrayElement) X(SetObjectArrayElement) X(NewBooleanArray) X(NewByteArray) \
    X(NewCharArray) X(NewShortArray) X(NewIntArray) X(NewLongArray) X(NewFloatArray) X(NewDoubleArray) \
    X(GetBooleanArrayElements) X(GetByteArrayElements) X(GetCharArrayElements) X(GetShortArrayElements) \
    X(GetIntArrayElements) X(GetLongArrayElements) X(GetFloatArrayElements) X(GetDoubleArrayElements) \
    X(ReleaseBooleanArrayElements) X(ReleaseByteArrayElements) X(ReleaseCharArrayElements) \
    X(ReleaseShortArrayElements) X(ReleaseIntArrayElements) X(ReleaseLongArrayElements) \
    X(ReleaseFloatArrayElements) X(ReleaseDoubleArrayElements) X(GetBooleanArrayRegion) X(GetByteArrayRegion) \
    X(GetCharArrayRegion) X(GetShortArrayRegion) X(GetIntArrayRegion) X(GetLongArrayRegion) X(GetFloatArrayRegion) \
    X(GetDoubleArrayRegion) X(SetBooleanArrayRegion) X(SetByteArrayRegion) X(SetCharArrayRegion) \
    X(SetShortArrayRegion) X(SetIntArrayRegion) X(SetLongArrayRegion) X(SetFloatArrayRegion) \
    X(SetDoubleArrayRegion) X(RegisterNatives) X(UnregisterNatives) X(MonitorEnter) X(MonitorExit) X(GetJavaVM) \
    X(GetStringRegion) X(GetStringUTFRegion) X(GetPrimitiveArrayCritical) X(ReleasePrimitiveArrayCritical) \
    X(GetStringCritical) X(ReleaseStringCritical) X(NewWeakGlobalRef) X(DeleteWeakGlobalRef) X(ExceptionCheck) \
    X(NewDirectByteBuffer) X(GetDirectBufferAddress) X(GetDirectBufferCapacity) X(GetObjectRefType)

const ThunkEntry& thunk_of(GuestAddr a) { return hle_thunk_entry((a - hle_thunk_page()) / 8); }

GuestAddr vm_slot(int n) { return at(*at(jni_guest_vm()))[n]; }

const std::set<std::string> no_handler = {"DefineClass",      "FromReflectedMethod", "FromReflectedField",
                                          "ToReflectedMethod", "ToReflectedField",    "GetStringCritical",
                                          "ReleaseStringCritical"};

}  // namespace

TEST(JniGuestEnv, SlotNumbersAreThoseOfTheJniFunctionTable) {
    int checked = 0;
#define X(name)                                                                                     \
    EXPECT_STREQ(jni_env_slot_names[offsetof(JNINativeInterface_, name) / sizeof(void*)], #name); \
    ++checked;
    JNI_SLOTS(X)
#undef X
    EXPECT_EQ(checked, 233);
}

TEST(JniGuestEnv, EverySlotButTheReservedOnesIsANamedThunk) {
    jni_test_init();
    const GuestAddr table = *at(jni_guest_env());
    ASSERT_NE(jni_guest_env(), 0u);
    for (std::size_t n = 0; n < jni_env_slot_count; ++n) {
        const std::string name = jni_env_slot_names[n];
        const GuestAddr slot = at(table)[n];
        if (n < 4) {
            EXPECT_EQ(slot, 0u) << name;
            continue;
        }
        ASSERT_GE(slot, hle_thunk_page()) << name;
        ASSERT_LT(slot, hle_thunk_page() + hle_thunk_page_size) << name;
        EXPECT_EQ(thunk_of(slot).name, "JNIEnv::" + name);
        if (no_handler.count(name)) {
            EXPECT_EQ(thunk_of(slot).handler.load(), nullptr) << name;
        }
    }
}

TEST(JniGuestEnv, EveryOtherSlotHasAHandlerOfItsOwn) {
    jni_test_init();
    std::set<HleHandler> handlers;
    std::size_t bound = 0;
    for (std::size_t n = 4; n < jni_env_slot_count; ++n) {
        const std::string name = jni_env_slot_names[n];
        if (no_handler.count(name))
            continue;
        const HleHandler h = thunk_of(env_slot(name.c_str())).handler.load();
        EXPECT_NE(h, nullptr) << name;
        handlers.insert(h);
        ++bound;
    }
    EXPECT_EQ(bound, 222u);
    EXPECT_EQ(handlers.size(), bound) << "two names share a handler";
}

TEST(JniGuestEnv, TheJavaVmTableHoldsTheFiveInvocationFunctions) {
    jni_test_init();
    ASSERT_NE(jni_guest_vm(), 0u);
    EXPECT_EQ(vm_slot(0), 0u);
    EXPECT_EQ(vm_slot(1), 0u);
    EXPECT_EQ(vm_slot(2), 0u);
    const char* names[] = {"JavaVM::DestroyJavaVM", "JavaVM::AttachCurrentThread", "JavaVM::DetachCurrentThread",
                           "JavaVM::GetEnv", "JavaVM::AttachCurrentThreadAsDaemon"};
    for (int n = 3; n < 8; ++n) {
        EXPECT_EQ(thunk_of(vm_slot(n)).name, std::string(names[n - 3]));
        EXPECT_NE(thunk_of(vm_slot(n)).handler.load(), nullptr);
    }
    EXPECT_EQ(thunk_of(vm_slot(7)).handler.load(), thunk_of(vm_slot(4)).handler.load());
}

TEST(JniGuestEnv, JavaVmFunctions) {
    FakeJni& f = jni_test_init();
    const GuestAddr vm = jni_guest_vm();
    const GuestAddr word = guest_malloc(4);
    const int attaches = f.attaches, detaches = f.detaches;
    std::thread([&] {
        f.get_env_ok = false;
        *at(word) = 0;
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(6), {vm, word, 0x7777})), 0u);  // GetEnv
        EXPECT_EQ(*at(word), jni_guest_env());
        EXPECT_EQ(f.attaches, attaches) << "GetEnv attaches nothing";
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(6), {vm, 0, 0x10006})), 0u);
        // AttachCurrentThread with no env word still attaches the host thread.
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(4), {vm, 0, 0})), 0u);
        EXPECT_EQ(f.attaches, attaches + 1);
        *at(word) = 0;
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(7), {vm, word, 0})), 0u);
        EXPECT_EQ(*at(word), jni_guest_env());
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(5), {vm})), 0u);  // Detach: nothing
        EXPECT_EQ(f.detaches, detaches);
        EXPECT_EQ(static_cast<std::uint32_t>(call_with_regs(vm_slot(3), {vm})), 0u);  // Destroy: nothing
        EXPECT_EQ(static_cast<std::uint32_t>(call_slot("GetVersion", {})), 0x00010006u);
        *at(word) = 0;
        EXPECT_EQ(static_cast<std::uint32_t>(call_slot("GetJavaVM", {word})), 0u);
        EXPECT_EQ(*at(word), vm);
    }).join();
    EXPECT_EQ(f.detaches, detaches + 1) << "the thread the runtime attached is detached when it ends";
    guest_free(word);
}

TEST(JniGuestEnvDeathTest, ASlotWithoutHandlerIsFatal) {
    jni_test_init();
    EXPECT_DEATH(call_slot("DefineClass", {}), "call to unimplemented JNIEnv::DefineClass from libjnibridge.so\\+");
}
