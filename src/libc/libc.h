// libc: the C-runtime handler families (C library, libm and the EABI helpers, stdio,
// pthreads, OpenGL ES 1.x, the dynamic linker, zlib, the Android log). Each family folder
// holds its handlers; common/ what several of them share; this folder's units assemble
// the registration families from the families' handler sets.
//
// Uses core (memory, cpu, hle, loader) and tlsf through core; never jni.
//
// Public: this header (the registration points, which the runtime calls once, in its
// order, from hle_init) and pthread/pthread_guest.h (guest threads, for the runtime and
// dynreg).
#pragma once

// Memory, string, conversions, character classes, locale, math, time, process and
// identity, sorting, files.
void hle_register_libc();
// Guest FILE records, __sF and stdio.
void hle_register_stdio();
// pthread emulation.
void hle_register_pthread();
// OpenGL ES 1.x bridge.
void hle_register_gles();
// Dynamic linker, unwinder look-up, zlib, sockets.
void hle_register_dl();
// Further C-library handlers and the case-mapping tables.
void hle_register_misc();
// Names still free after the families above; registered in keep-existing mode.
void hle_register_extras();
