# JNI bridge cases in a real JVM. The test runtime is libravix's objects plus the test
# natives (native/jni_bridge_natives.cpp); it sits in jvm/jni beside the guest library
# libjnicalls_arm32.so (tests/guest/jni), which its boot loads.
set(jni_dir ${CMAKE_BINARY_DIR}/jvm/jni)
add_library(ravix_jnitest SHARED $<TARGET_OBJECTS:ravix_objs> ${CMAKE_CURRENT_SOURCE_DIR}/native/jni_bridge_natives.cpp)
target_link_libraries(ravix_jnitest PRIVATE ravix_objs)
set_target_properties(ravix_jnitest PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${jni_dir}
  BUILD_RPATH "${RAVIX_LIBLOG_DIR};${RAVIX_DYNARMIC_LIBDIR}")
add_dependencies(ravix_jnitest guest_jnicalls)

# Classes that only a test class loader sees: the first probe class and hidden/Secret.
set(probe_dir ${CMAKE_BINARY_DIR}/jvm/probe)
add_java_classes(jvm_probe_classes ${CMAKE_CURRENT_SOURCE_DIR}/probe ${probe_dir})

set(jni_lib $<TARGET_FILE:ravix_jnitest>)
set(jni_checks --no-line "JniSuite FAIL")
# Boot through the first probe class, whose loader the runtime captures; every group.
add_test(NAME jvm_jni_bridge COMMAND ${RAVIX_RUN_JVM} ${jni_checks}
  --line "libjnicalls.so JNI_OnLoad -> 10006"
  --line "JNI: call with invalid method id 0"
  --line "JNI: call with invalid method id 2147483647"
  --no-line "JNI: bad guest handle 00001234"
  --line "JNI: bad guest handle 000ffffc"
  --line "java.lang.IllegalStateException: boom from Java 5"
  --line "java.lang.IllegalStateException: constructor boom from Java"
  --line "JniSuite: all passed"
  -- ravixtest.JniSuite ${jni_lib} probe ${probe_dir} calls objects handles fp loader threads)
# No probe class: the boot thread's context class loader is captured instead.
add_test(NAME jvm_jni_context_loader COMMAND ${RAVIX_RUN_JVM} ${jni_checks}
  --line "libjnicalls.so JNI_OnLoad -> 10006"
  --line "JniSuite: all passed"
  -- ravixtest.JniSuite ${jni_lib} context ${probe_dir} loader)
# Neither: class look-up falls back to FindClass alone.
add_test(NAME jvm_jni_no_loader COMMAND ${RAVIX_RUN_JVM} ${jni_checks}
  --line "JNI FindClass(hidden/Secret) failed"
  --line "JniSuite: all passed"
  -- ravixtest.JniSuite ${jni_lib} none ${probe_dir} noloader)
set_tests_properties(jvm_jni_bridge jvm_jni_context_loader jvm_jni_no_loader PROPERTIES TIMEOUT 900)
# Fields, arrays, strings and the other JNIEnv functions.
add_test(NAME jvm_jni_data COMMAND ${RAVIX_RUN_JVM} ${jni_checks}
  --line "JNI: invalid field id 0"
  --line "JNI: invalid field id 2147483647"
  --line "JNI GetArrayLength: null array"
  --line "JNI FindClass: null name"
  --line "JNI GetMethodID: null name"
  --line "JNI GetMethodID: null signature"
  --line "JNI GetStaticFieldID: null signature"
  --line "JNI GetIntField: null object"
  --line "JNI GetStaticIntField: null class"
  --line "JNI NewObject: null class"
  --line "JNI ThrowNew: null class"
  --line "JNI: bad guest handle 00100000"
  --line "java.lang.IllegalStateException: described by guest"
  --line "JniSuite: all passed"
  -- ravixtest.JniSuite ${jni_lib} context ${probe_dir}
     fields arrays strings references monitors exceptions classes buffers critical nulls)
set_tests_properties(jvm_jni_data PROPERTIES TIMEOUT 900)
