# OpenGL ES bridge cases in a real JVM, started as the patched package starts it (Java
# loads libravixstub.so beside libravix.so); the boot loads libglescases_arm32.so
# (tests/guest/gles) from the same directory. The GL context comes from the demo's host
# helper libdemogl.so and its Java class demo.GlContext (compiled with the test classes).
set(gles_dir ${CMAKE_BINARY_DIR}/jvm/gles)
add_custom_command(OUTPUT ${gles_dir}/.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gles_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravix> ${gles_dir}/libravix.so
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravixstub> ${gles_dir}/libravixstub.so
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:demogl> ${gles_dir}/libdemogl.so
  COMMAND ${CMAKE_COMMAND} -E touch ${gles_dir}/.stamp
  DEPENDS ravix ravixstub demogl guest_glescases COMMENT "GLES JVM directory")
add_custom_target(jvm_gles ALL DEPENDS ${gles_dir}/.stamp)
add_test(NAME jvm_gles_cases COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_jvm.sh ${RAVIX_JAVA_HOME}
  ${RAVIX_JVM_EMULATOR} ${RAVIX_JVM_CLASSES}
  --line "dynreg: registered 7 native methods"
  --line "GlesCases: "
  --line " passed, 0 failed"
  --no-line "GlesCases: FAILED"
  -- ravixtest.GlesCases ${gles_dir}/libravixstub.so ${gles_dir}/libdemogl.so)
