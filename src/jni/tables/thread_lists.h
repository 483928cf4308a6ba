// The per-thread lists of the JNI bridge.
#pragma once
#include <cstdint>
#include <vector>

#include "jni/tables/handles.h"

struct JniThreadLists {
    std::vector<JniLocalRef> locals;             // non-global handles made here, in order
    std::vector<std::uint64_t> pending_shadows;  // shadow indices to copy back, no duplicates
};

// The calling thread's lists; the first use registers their release at thread exit.
JniThreadLists& jni_thread_lists();
