# Hostile guest code booted in a real JVM (tests/guest/hostile): the real runtime beside
# libhostile_arm32.so; each hostile case must end within the runtime, in its crash dump
# and fatal line with an abort, and never in a JVM crash report.

# hostile_jvm_dir(<name>): the directory jvm/<name> with the runtime beside the guest
# library lib<name>_arm32.so (built into the guest dir's <name>/ by guest_<name>).
function(hostile_jvm_dir name)
  set(dir ${CMAKE_BINARY_DIR}/jvm/${name})
  set(lib ${RAVIX_GUEST_DIR}/${name}/lib${name}_arm32.so)
  add_custom_command(OUTPUT ${dir}/.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravix> ${dir}/libravix.so
    COMMAND ${CMAKE_COMMAND} -E copy ${lib} ${dir}/
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/.stamp
    DEPENDS ravix guest_${name} ${lib} COMMENT "${name} JVM directory")
  add_custom_target(jvm_${name} ALL DEPENDS ${dir}/.stamp)
endfunction()
set(hostile_dir ${CMAKE_BINARY_DIR}/jvm/hostile)
hostile_jvm_dir(hostile)

set(pc "pc=[0-9a-f]{8}")
set(in_lib "${pc} \\(libhostile\\.so\\+[0-9a-f]+\\)")
# name | case number | options of run_jvm.sh, "^"-separated.
set(hostile_cases
  "coproc_cpu_id_arm|0|--line^guest undefined instruction ee100f10 at^--match^guest exception 0 at ${in_lib}"
  "coproc_p14_arm|1|--line^guest undefined instruction ee000e10 at^--line^(coprocessor p14)^--match^guest exception 0 at ${in_lib}"
  "coproc_ldc_p5_arm|2|--line^guest undefined instruction ed900500 at^--match^guest exception 0 at ${in_lib}"
  "coproc_cdp_p7_arm|3|--line^guest undefined instruction ee000700 at^--match^guest exception 0 at ${in_lib}"
  "coproc_cpu_id_thumb|4|--line^guest undefined instruction ee100f10 at^--match^guest exception 0 at ${in_lib}"
  "heap_zeros_arm|5|--line^guest exec outside guest code at^--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "heap_zeros_thumb|6|--line^guest exec outside guest code at^--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "thunk_unused_arm|7|--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "thunk_unused_thumb|8|--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "kuser_unknown_thumb|9|--line^kuser: unknown helper ffff0f00^--line^guest exception 0 at pc=ffff0f00"
  "wild_strlen|10|--line^guest memory fault at 00200000 in handler strlen (signal 11)^--line^guest null/bad pointer access 00200000 (fault)"
  "wild_strncpy|11|--line^guest memory fault at 00200000 in handler strncpy (signal 11)^--line^guest null/bad pointer access 00200000 (fault)"
  "mapped_zeros_arm|14|--line^guest code runs through zero-filled memory up to^--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "mapped_zeros_thumb|15|--line^guest code runs through zero-filled memory up to^--match^guest exception 12 at ${pc} \\(\\?\\+0\\)"
  "pc_writeback_store_arm|16|--line^guest undefined instruction ec2f699e at^--line^(coprocessor p9)^--match^guest exception 0 at ${in_lib}"
  "pc_writeback_store_thumb|17|--line^guest undefined instruction fcefdefe at^--line^(coprocessor p14)^--match^guest exception 0 at ${in_lib}"
  "user_registers_stm|18|--match^InterpreterFallback ${pc} n=1 insn=e8cd0003"
  "wild_register_natives|12|--line^guest memory fault at 00200000 in handler JNIEnv::RegisterNatives (signal 11)^--line^guest null/bad pointer access 00200000 (fault)")
foreach(entry ${hostile_cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 number)
  list(GET fields 2 options)
  string(REPLACE "^" ";" options "${options}")
  add_test(NAME jvm_hostile_${name} COMMAND ${RAVIX_RUN_JVM} --exit 134 ${options}
    --line "Hostile: booted" --line "  pc " --no-line "Hostile: returned"
    --no-line "A fatal error has been detected by the Java Runtime Environment"
    -- ravixtest.Hostile ${hostile_dir}/libravix.so ${number})
  set_tests_properties(jvm_hostile_${name} PROPERTIES TIMEOUT 300)
endforeach()

# The VM's own faults stay the VM's: Java code that a handler runs (a guest JNI call)
# takes a null check by a fault at a small address, which the VM turns into an exception.
add_test(NAME jvm_hostile_handler_runs_java_null_check COMMAND ${RAVIX_RUN_JVM}
  --line "Hostile: null check caught" --line "Hostile: returned"
  --no-line "guest memory fault" --no-line "A fatal error has been detected by the Java Runtime Environment"
  -- ravixtest.Hostile ${hostile_dir}/libravix.so 13)
set_tests_properties(jvm_hostile_handler_runs_java_null_check PROPERTIES TIMEOUT 300)

# An initializer that starts with an undefined encoding of the unconditional space ends in
# the JIT's unpredictable-instruction exception, interpreted, with every instruction
# handed over, and on the JIT alone.
set(hostinit_dir ${CMAKE_BINARY_DIR}/jvm/hostinit)
hostile_jvm_dir(hostinit)
foreach(mode default RAVIX_INTERP_STEPALL RAVIX_NOINTERP)
  add_test(NAME jvm_hostile_undefined_initializer_${mode} COMMAND ${RAVIX_RUN_JVM} --exit 134
    --line "  pc " --match "guest exception 1 at ${pc} \\(libhostinit\\.so\\+[0-9a-f]+\\)"
    --no-line "LoadRuntime: loaded" --no-line "assertion failed"
    --no-line "A fatal error has been detected by the Java Runtime Environment"
    -- ravixtest.LoadRuntime ${hostinit_dir}/libravix.so)
  set_tests_properties(jvm_hostile_undefined_initializer_${mode} PROPERTIES TIMEOUT 300)
  if(NOT mode STREQUAL "default")
    set_tests_properties(jvm_hostile_undefined_initializer_${mode} PROPERTIES ENVIRONMENT "${mode}=1")
  endif()
endforeach()
