/* Guest code that tries to take the host down, one way per case number (the order of
   the table in tests/jvm/hostile.cmake). Every case but the last must end in the
   runtime's crash dump and fatal line; none of them returns. */
#include <jni.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

void thumb_coprocessor_cpu_id(void);
void thumb_pc_writeback_store(void);

/* An address of the guest window that nothing maps. */
#define WILD ((char*)0x00200000)

typedef void (*Code)(void);

static void jump(unsigned address) { ((Code)address)(); }

/* The thunk page: __kuser_cmpxchg64 is thunk 1, its address is the helper page's word
   at 0xffff0f64; the page's last slot is never given out. */
static unsigned thunk_page(void) { return *(volatile unsigned*)0xffff0f64u - 8; }

static unsigned zero_filled_heap(void) {
    char* p = malloc(64 * 1024);
    memset(p, 0, 64 * 1024);
    return (unsigned)p;
}

/* Fresh mapped memory, which the guest may execute: zero-filled. */
static unsigned zero_filled_mapping(void) {
    return (unsigned)mmap(0, 256 * 1024, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

static void bound_native(JNIEnv* env, jclass cls) { (void)env; (void)cls; }

JNIEXPORT void Java_ravixtest_Hostile_run(JNIEnv* env, jclass cls, jint which) {
    static char buffer[16];
    unsigned word = 0;
    switch (which) {
    case 0: __asm__ volatile("mrc p15, 0, r0, c0, c0, 0" ::: "r0"); break;     /* CPU id */
    case 1: __asm__ volatile(".inst 0xee000e10" ::: "memory"); break;         /* mcr p14, 0, r0, c0, c0, 0 */
    case 2: __asm__ volatile("mov r0, %0\n.inst 0xed900500" ::"r"(buffer) : "r0", "memory"); break; /* ldc p5, c0, [r0] */
    case 3: __asm__ volatile(".inst 0xee000700" ::: "memory"); break;         /* cdp p7, 0, c0, c0, c0, 0 */
    case 4: thumb_coprocessor_cpu_id(); break;
    case 5: jump(zero_filled_heap()); break;
    case 6: jump(zero_filled_heap() | 1); break;
    case 7: jump(thunk_page() + 0xfff0); break;
    case 8: jump((thunk_page() + 0xfff8) | 1); break;
    case 9: jump(0xffff0f00u | 1); break;
    case 10: word = strlen(WILD); break;
    case 11: strncpy(buffer, WILD, 8); break;
    case 12: {
        JNINativeMethod method = {WILD, "()V", (void*)bound_native};
        (*env)->RegisterNatives(env, cls, &method, 1);
        break;
    }
    case 16: __asm__ volatile(".inst 0xec2f699e" ::: "memory"); break;  /* stc p9, c6, [pc], #-632 */
    case 17: thumb_pc_writeback_store(); break;
    case 18: __asm__ volatile(".inst 0xe8cd0003" ::: "memory"); break;  /* stm sp, {r0, r1}^ */
    case 14: jump(zero_filled_mapping()); break;
    case 15: jump(zero_filled_mapping() | 1); break;
    case 13: { /* not hostile: Java code run by a handler takes the VM's own null check */
        jmethodID null_field = (*env)->GetStaticMethodID(env, cls, "nullField", "()V");
        (*env)->CallStaticVoidMethod(env, cls, null_field);
        break;
    }
    }
    buffer[0] = (char)word;
}
