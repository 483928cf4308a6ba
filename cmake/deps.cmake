# Host dependencies: dynarmic, zlib, the Android log, OpenGL ES 1.x and EGL, JNI headers,
# GoogleTest.
if(CMAKE_CROSSCOMPILING)
  set(_arm64 "${RAVIX_ARM64_DEPS}")
  add_library(ravix_dynarmic SHARED IMPORTED)
  set_target_properties(ravix_dynarmic PROPERTIES
    IMPORTED_LOCATION "${_arm64}/usr/lib/aarch64-linux-gnu/libdynarmic.so.6"
    INTERFACE_INCLUDE_DIRECTORIES "${_arm64}/usr/include/dynarmic")
  set(RAVIX_DYNARMIC_LIBDIR "${_arm64}/usr/lib/aarch64-linux-gnu")
  set(RAVIX_ZLIB "/usr/lib/aarch64-linux-gnu/libz.so.1")
  # The dynarmic package's own dependencies come from Debian's arm64 multiarch libraries.
  add_link_options("-Wl,-rpath-link,/usr/lib/aarch64-linux-gnu" "-Wl,-rpath-link,/lib/aarch64-linux-gnu")
  set(RAVIX_JAVA_HOME "${_arm64}/usr/lib/jvm/java-17-openjdk-arm64")
else()
  add_library(ravix_dynarmic SHARED IMPORTED)
  set_target_properties(ravix_dynarmic PROPERTIES
    IMPORTED_LOCATION "/usr/lib/x86_64-linux-gnu/libdynarmic.so.6"
    INTERFACE_INCLUDE_DIRECTORIES "/usr/include/dynarmic")
  set(RAVIX_DYNARMIC_LIBDIR "/usr/lib/x86_64-linux-gnu")
  set(RAVIX_ZLIB "/usr/lib/x86_64-linux-gnu/libz.so.1")
  set(RAVIX_JAVA_HOME "/usr/lib/jvm/java-17-openjdk-amd64")
endif()

# Debian's Android log library lives in a private directory and has no pkg-config file.
set(RAVIX_LIBLOG_DIR "/usr/lib/${RAVIX_TRIPLET}/android")
add_library(ravix_liblog SHARED IMPORTED)
set_target_properties(ravix_liblog PROPERTIES
  IMPORTED_LOCATION "${RAVIX_LIBLOG_DIR}/liblog.so.0"
  IMPORTED_NO_SONAME OFF
  INTERFACE_INCLUDE_DIRECTORIES "/usr/include/android")
set(CMAKE_BUILD_RPATH "${RAVIX_LIBLOG_DIR};${RAVIX_DYNARMIC_LIBDIR}")
set(CMAKE_INSTALL_RPATH "${RAVIX_LIBLOG_DIR}")

# OpenGL ES 1.x through glvnd (Mesa behind it); EGL for the extension entry points that
# libGLESv1_CM does not export. The headers are the same for both hosts.
set(RAVIX_GLES "/usr/lib/${RAVIX_TRIPLET}/libGLESv1_CM.so.1" "/usr/lib/${RAVIX_TRIPLET}/libEGL.so.1")

# JNI headers are architecture-independent except jni_md.h, which is the same for both hosts.
set(RAVIX_JNI_INCLUDE "/usr/lib/jvm/java-17-openjdk-amd64/include" "/usr/lib/jvm/java-17-openjdk-amd64/include/linux")
set(RAVIX_JAVA "${RAVIX_JAVA_HOME}/bin/java")
find_program(RAVIX_JAVAC javac PATHS /usr/lib/jvm/java-17-openjdk-amd64/bin REQUIRED)
