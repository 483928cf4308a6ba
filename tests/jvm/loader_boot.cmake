# The loader's guest libraries (tests/guest/loader) booted in a real JVM: the test runtime
# (ravix_jnitest) sits in jvm/loader beside ldcore, ldthumb, ldtop, lddiv, ldexidx and
# ldinit, so its boot discovers, orders, loads, links and initialises all six; then
# BootLoaderLibs calls their code through ravixtest.Guest. The benchmark library and the
# GNU-hash one are left out: they are no part of a bootable set.
set(loader_boot_dir ${CMAKE_BINARY_DIR}/jvm/loader)
set(loader_boot_libs ldcore ldthumb ldtop lddiv ldexidx ldinit)
set(loader_boot_files "")
set(loader_boot_targets "")
foreach(lib ${loader_boot_libs})
  list(APPEND loader_boot_files ${RAVIX_GUEST_DIR}/lib${lib}_arm32.so)
  list(APPEND loader_boot_targets guest_${lib})
endforeach()
add_custom_command(OUTPUT ${loader_boot_dir}/.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${loader_boot_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravix_jnitest> ${loader_boot_dir}/libravix_jnitest.so
  COMMAND ${CMAKE_COMMAND} -E copy ${loader_boot_files} ${loader_boot_dir}/
  COMMAND ${CMAKE_COMMAND} -E touch ${loader_boot_dir}/.stamp
  DEPENDS ravix_jnitest ${loader_boot_targets} ${loader_boot_files} COMMENT "loader JVM directory")
add_custom_target(jvm_loader_boot ALL DEPENDS ${loader_boot_dir}/.stamp)

# Each library's load line (none with unresolved symbols: the missing strong imports get
# thunks), its initializer count (ldcore: two functions and the 0 and -1 entries) and,
# with RAVIX_INITHASH set, its image hash.
set(loader_boot_match "")
foreach(lib ${loader_boot_libs})
  if(lib STREQUAL "ldcore")
    set(inits 4)
  elseif(lib STREQUAL "ldinit")
    set(inits 10)
  else()
    set(inits 0)
  endif()
  list(APPEND loader_boot_match
    --match "loaded lib${lib}\\.so at [0-9a-f]{8} size [0-9a-f]+ \\(unresolved 0\\)$"
    --match "lib${lib}\\.so: ran ${inits} initializers in [0-9]+ ms$"
    --match "INITHASH lib${lib}\\.so [0-9a-f]{16}$")
endforeach()
# The boot hooks lddiv's six division helpers to the handlers (BootLoaderLibs calls
# them); their two divisions by zero are reported with guest dumps.
set(loader_boot_lines --no-line "elf_hook:" --line "guest integer division by zero:")
add_test(NAME jvm_loader_boot COMMAND ${RAVIX_RUN_JVM} ${loader_boot_match}
  --line "ravix: starting, native dir ${loader_boot_dir}"
  --line "HLE: unimplemented import nobody_strong"
  --line "HLE: unimplemented import __exidx_xtart"
  --line "HLE: unimplemented import __exidx_xnd"
  ${loader_boot_lines}
  --no-line "nobody_weak"
  --no-line "BootLoaderLibs FAIL"
  --line "BootLoaderLibs: all passed"
  -- ravixtest.BootLoaderLibs ${loader_boot_dir}/libravix_jnitest.so)
set_tests_properties(jvm_loader_boot PROPERTIES ENVIRONMENT RAVIX_INITHASH=1 TIMEOUT 900)
