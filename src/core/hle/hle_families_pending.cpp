// Empty registration points for the families not built yet (their units go to
// src/libc/). They are weak, so the shared library takes a family's real definition
// from its own unit without any change here. Test binaries, however, take the objects
// from a static archive, where the definition met first is kept even when it is weak:
// a family's work therefore deletes its function from this file when it lands (libc,
// misc, extras, pthread, stdio, gles, dl and jni_init already have their own units).
#include "core/hle/hle_families.h"

