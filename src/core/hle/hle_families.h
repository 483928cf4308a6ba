// Registration points of the handler families. hle_init calls them once, in this order,
// after the thunk page exists; each family defines its own in its own unit.
#pragma once

// C library: memory, string, math, files, time, process (src/libc).
void hle_register_libc();
// Guest FILE records, __sF and stdio (src/libc).
void hle_register_stdio();
// pthread emulation (src/libc).
void hle_register_pthread();
// OpenGL ES 1.x bridge (src/libc).
void hle_register_gles();
// Dynamic linker, unwinder look-up, zlib, sockets (src/libc).
void hle_register_dl();
// Further C library handlers and the ctype tables (src/libc).
void hle_register_misc();
// Names still free after the six families; runs in keep-existing mode (src/libc).
void hle_register_extras();
// The guest JNIEnv and JavaVM with their thunks (src/jni).
void jni_init();
