# dynreg cases in a real JVM, started as the patched package starts it: Java loads
# libravixstub.so, which loads libravix.so beside it; the boot loads the guest library
# libdynreg_arm32.so (tests/guest/dynreg) from the same directory and binds its natives.
set(dynreg_dir ${CMAKE_BINARY_DIR}/jvm/dynreg)
set(dynreg_guest ${RAVIX_GUEST_DIR}/libdynreg_arm32.so)
add_custom_command(OUTPUT ${dynreg_dir}/.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dynreg_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravix> ${dynreg_dir}/libravix.so
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravixstub> ${dynreg_dir}/libravixstub.so
  COMMAND ${CMAKE_COMMAND} -E copy ${dynreg_guest} ${dynreg_dir}/libdynreg_arm32.so
  COMMAND ${CMAKE_COMMAND} -E touch ${dynreg_dir}/.stamp
  DEPENDS ravix ravixstub guest_dynreg ${dynreg_guest} COMMENT "dynreg JVM directory")
add_custom_target(jvm_dynreg ALL DEPENDS ${dynreg_dir}/.stamp)

# The whole table, then the call with 60 ints that ends the process.
add_test(NAME jvm_dynreg_cases COMMAND ${RAVIX_RUN_JVM} --exit 134
  --line "DynregCases: "
  --line " passed, 0 failed"
  --no-line ": FAILED"
  --line "dynreg: overloaded native Java_ravixtest_Natives_run__I not supported"
  --line "JNI FindClass(ravixtest/Missing) failed"
  --line "dynreg: class ravixtest/Missing not found (1 natives skipped)"
  --line "dynreg: registered 23 native methods"
  --line "JNI RegisterNatives from guest: 9 methods"
  --line "JNI RegisterNatives from guest: 0 methods"
  --line "dynreg: guest RegisterNatives failed for noSuchMethod(I)I"
  --line "JNI RegisterNatives from guest: 3 methods"
  --line "dynreg: guest RegisterNatives failed for first(I"
  --line "dynreg: guest RegisterNatives failed for first(Ljava/lang/String"
  --line "dynreg: guest RegisterNatives failed for first(["
  --line "JNI RegisterNatives from guest: 4 methods"
  --line "JNI RegisterNatives from guest: method count -2147483648 refused"
  --line "JNI RegisterNatives from guest: method array 00000000 refused"
  --line "JNI RegisterNatives from guest: 1 methods"
  --line "libdynreg.so JNI_OnLoad -> 10006"
  --line "JNI: bad guest handle 00001234"
  --line "dynreg: too many arguments for ravixtest/Natives.sixty"
  -- -XX:ErrorFile=${dynreg_dir}/hs_err_%p.log -XX:-CreateCoredumpOnCrash
     ravixtest.DynregCases ${dynreg_dir}/libravixstub.so fatal)

# The demo game (demo/Game.java, tests/guest/demo), laid out as demo/run.sh lays it out.
set(demo_dir ${CMAKE_BINARY_DIR}/jvm/demo)
set(demo_guest ${RAVIX_GUEST_DIR}/libdemo_arm32.so)
file(GLOB demo_java CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*.java)
add_custom_command(OUTPUT ${demo_dir}/.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_dir}/classes
  COMMAND ${RAVIX_JAVAC} -d ${demo_dir}/classes ${demo_java}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravix> ${demo_dir}/libravix.so
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravixstub> ${demo_dir}/libravixstub.so
  COMMAND ${CMAKE_COMMAND} -E copy ${demo_guest} ${demo_dir}/libdemo_arm32.so
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:demogl> ${demo_dir}/libdemogl.so
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_dir}/.stamp
  DEPENDS ravix ravixstub demogl guest_demo ${demo_guest} ${demo_java} COMMENT "demo JVM directory")
add_custom_target(jvm_demo ALL DEPENDS ${demo_dir}/.stamp)
add_test(NAME jvm_demo COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_jvm.sh ${RAVIX_JAVA_HOME} ${RAVIX_JVM_EMULATOR}
  ${demo_dir}/classes
  --line "libdemo.so JNI_OnLoad -> 10006"
  --line "dynreg: registered 8 native methods"
  --line "guest greet()                    = hello from 32-bit ARM, Ada!"
  --match "guest orbit\\(1000, 3, 2\\.0\\)        = 13\\.566[0-9]+$"
  --match "^demo: guest frame written to .*/frame\\.png$"
  --match "^demo: pixels .*: as expected$"
  --line "demo: all results as expected"
  -- demo.Game ${demo_dir})

# System.load of the runtime (initial-exec TLS) after the JDK's libraries and one that
# takes 1 KB of static TLS.
add_library(static_tls_hog SHARED ${CMAKE_CURRENT_SOURCE_DIR}/native/static_tls_hog.cpp)
add_test(NAME jvm_load_after_others COMMAND ${RAVIX_RUN_JVM}
  --line "dynreg: registered 23 native methods"
  --line "LoadAfterOthers: inc(41) = 42"
  -- ravixtest.LoadAfterOthers $<TARGET_FILE:static_tls_hog> ${dynreg_dir}/libravixstub.so)
