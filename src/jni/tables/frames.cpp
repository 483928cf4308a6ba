#include "jni/tables/frames.h"

#include "jni/tables/frame_handles.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/shadows.h"
#include "jni/tables/thread_lists.h"

namespace {

thread_local std::uint32_t frame_depth = 0;
thread_local std::uint64_t innermost_mark = 0;
thread_local JniThreadLists* lists = nullptr;  // the thread's lists, once a frame opened

}  // namespace

void jni_push_frame(JniLocalFrame& frame, JNIEnv* env) {
    const std::uint32_t old = frame_depth++;
    frame.outermost = old == 0;
    if (frame.outermost)
        jni_cache_host_env(env);
    if (!lists) [[unlikely]]
        lists = &jni_thread_lists();
    frame.mark = lists->locals.size();
    frame.outer_mark = innermost_mark;
    frame.frame_handles_mark = jni_frame_handles_mark();
    innermost_mark = frame.mark;
}

void jni_pop_frame(const JniLocalFrame& frame) {
    std::vector<JniLocalRef>& locals = lists->locals;
    if (locals.size() > frame.mark) {
        JNIEnv* env = jni_host_env();
        while (locals.size() > frame.mark) {
            const JniLocalRef ref = locals.back();
            locals.pop_back();
            jni_free_local(ref, env);
        }
    }
    jni_release_frame_handles(frame.frame_handles_mark);
    if (frame.outermost && !lists->pending_shadows.empty())
        jni_write_back_shadows();
    innermost_mark = frame.outer_mark;
    --frame_depth;
}

std::uint32_t jni_frame_depth() { return frame_depth; }

std::uint64_t jni_innermost_frame_mark() { return innermost_mark; }
