# Guest fault handling in a real JVM, started with the JVM's signal-chaining library as
# run_jvm.sh does. The test runtime is libravix's objects plus native/cpu_fault_natives.cpp,
# beside a guest library for its boot.
set(cpu_faults_dir ${CMAKE_BINARY_DIR}/jvm/cpu_faults)
add_library(ravix_cputest SHARED $<TARGET_OBJECTS:ravix_objs> ${CMAKE_CURRENT_SOURCE_DIR}/native/cpu_fault_natives.cpp)
target_link_libraries(ravix_cputest PRIVATE ravix_objs)
set_target_properties(ravix_cputest PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${cpu_faults_dir}
  BUILD_RPATH "${RAVIX_LIBLOG_DIR};${RAVIX_DYNARMIC_LIBDIR}")
add_custom_command(OUTPUT ${cpu_faults_dir}/libcpu_code_arm32.so
  COMMAND ${CMAKE_COMMAND} -E make_directory ${cpu_faults_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${RAVIX_GUEST_DIR}/libcpu_code_arm32.so ${cpu_faults_dir}/
  DEPENDS guest_cpu_code)
add_custom_target(jvm_cpu_faults_guest ALL DEPENDS ${cpu_faults_dir}/libcpu_code_arm32.so)
add_dependencies(ravix_cputest jvm_cpu_faults_guest)

set(cpu_lib $<TARGET_FILE:ravix_cputest>)
add_test(NAME jvm_cpu_null_reads COMMAND ${RAVIX_RUN_JVM}
  --line "guest read32 at null address 00000000 -> 0 (tolerated)"
  --line "guest null reads tolerated: 1025"
  --line "guest null reads tolerated: 3073"
  --line "CpuFaults: null reads and Java null checks passed"
  -- ravixtest.CpuFaults ${cpu_lib})
add_test(NAME jvm_cpu_guest_fault COMMAND ${RAVIX_RUN_JVM} --exit 134
  --line "CpuFaults: null reads and Java null checks passed"
  --line "guest memory fault at 0f000000 (signal 11)"
  --line "guest null/bad pointer access 0f000000 (fault)"
  --no-line "CpuFaults: not reached"
  -- ravixtest.CpuFaults ${cpu_lib} fault)
set_tests_properties(jvm_cpu_null_reads jvm_cpu_guest_fault PROPERTIES TIMEOUT 900)
