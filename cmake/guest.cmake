# Guest libraries: 32-bit ARM Android-style shared objects (REL relocations, SysV hash,
# init_array) built by Debian's clang-14 and lld, with no NDK.
find_program(RAVIX_GUEST_CC clang-14 REQUIRED)
find_program(RAVIX_READELF llvm-readelf-14 PATHS /usr/lib/llvm-14/bin REQUIRED)
set(RAVIX_GUEST_DIR "${CMAKE_BINARY_DIR}/guest" CACHE INTERNAL "")
set(RAVIX_GUEST_INCLUDE "${CMAKE_SOURCE_DIR}/tests/guest/include" CACHE INTERNAL "")
set(RAVIX_GUEST_FLAGS --target=armv7a-linux-androideabi19 -march=armv7-a -mfloat-abi=softfp
    -mfpu=vfpv3-d16 -O2 -nostdlib -ffreestanding -fPIC -fuse-ld=lld -Wl,--hash-style=sysv
    -Wall -Wno-unused-command-line-argument)
set_property(GLOBAL PROPERTY RAVIX_GUEST_TARGETS "")
# Guest code built against the JDK's jni.h (the standard JNI layout, 32-bit on the guest).
set(RAVIX_GUEST_JNI_FLAGS "")
foreach(dir ${RAVIX_JNI_INCLUDE})
  list(APPEND RAVIX_GUEST_JNI_FLAGS -I${dir})
endforeach()

# add_guest_library(<name> SOURCES a.c ... [THUMB_SOURCES t.c ...] [NEEDS other ...]
#                   [OUTPUT_DIR dir] [SONAME name] [LINK_FLAGS ...] [CFLAGS ...])
# builds <OUTPUT_DIR or guest dir>/lib<name>_arm32.so; SOURCES are ARM code, THUMB_SOURCES
# Thumb-2; NEEDS links against other guest libraries built here, which puts their sonames
# (lib<other>.so unless SONAME says otherwise) into DT_NEEDED.
function(add_guest_library name)
  cmake_parse_arguments(G "" "OUTPUT_DIR;SONAME" "SOURCES;THUMB_SOURCES;NEEDS;LINK_FLAGS;CFLAGS" ${ARGN})
  if(NOT G_OUTPUT_DIR)
    set(G_OUTPUT_DIR "${RAVIX_GUEST_DIR}")
  endif()
  set(objdir "${CMAKE_CURRENT_BINARY_DIR}/guest-obj/${name}")
  set(objs "")
  foreach(mode arm thumb)
    if(mode STREQUAL "arm")
      set(srcs ${G_SOURCES})
      set(mflag -marm)
    else()
      set(srcs ${G_THUMB_SOURCES})
      set(mflag -mthumb)
    endif()
    foreach(src ${srcs})
      get_filename_component(abs "${src}" ABSOLUTE)
      get_filename_component(base "${src}" NAME)
      set(obj "${objdir}/${mode}-${base}.o")
      add_custom_command(OUTPUT "${obj}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${objdir}"
        COMMAND ${RAVIX_GUEST_CC} ${RAVIX_GUEST_FLAGS} ${mflag} ${G_CFLAGS} -I${RAVIX_GUEST_INCLUDE}
                -c "${abs}" -o "${obj}"
        DEPENDS "${abs}" IMPLICIT_DEPENDS C "${abs}"
        COMMENT "guest cc ${base} (${mode})" VERBATIM)
      list(APPEND objs "${obj}")
    endforeach()
  endforeach()
  set(needs "")
  foreach(n ${G_NEEDS})
    list(APPEND needs "${G_OUTPUT_DIR}/lib${n}_arm32.so")
  endforeach()
  set(out "${G_OUTPUT_DIR}/lib${name}_arm32.so")
  if(NOT G_SONAME)
    set(G_SONAME lib${name}.so)
  endif()
  # The soname is the library name the runtime gives the file (lib<name>.so), so that a
  # library that links against another gets the DT_NEEDED entry the runtime matches.
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${G_OUTPUT_DIR}"
    COMMAND ${RAVIX_GUEST_CC} ${RAVIX_GUEST_FLAGS} -shared -Wl,-soname,${G_SONAME}
            ${G_LINK_FLAGS} ${objs} ${needs} -o "${out}"
    DEPENDS ${objs} ${needs}
    COMMENT "guest ld lib${name}_arm32.so" VERBATIM)
  add_custom_target(guest_${name} ALL DEPENDS "${out}")
  set_property(GLOBAL APPEND PROPERTY RAVIX_GUEST_TARGETS guest_${name})
  set(guest_${name}_path "${out}" PARENT_SCOPE)
endfunction()

# Guest code that draws uses the Khronos OpenGL ES 1.x headers of the host's packages
# (their types follow the target: 32-bit here). Only GLES/ and KHR/ are put on the guest's
# include path, never the host's C library headers.
set(RAVIX_GUEST_GL_INCLUDE "${CMAKE_BINARY_DIR}/guest-gl-include")
file(MAKE_DIRECTORY "${RAVIX_GUEST_GL_INCLUDE}")
foreach(dir GLES KHR)
  file(CREATE_LINK /usr/include/${dir} "${RAVIX_GUEST_GL_INCLUDE}/${dir}" SYMBOLIC)
endforeach()
set(RAVIX_GUEST_GL_FLAGS -I${RAVIX_GUEST_GL_INCLUDE} -DGL_GLEXT_PROTOTYPES)
