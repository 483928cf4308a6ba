#include "jni/tables/thread_lists.h"

JniThreadLists& jni_thread_lists() {
    thread_local JniThreadLists lists;
    return lists;
}
