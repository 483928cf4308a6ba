// libldthumb: Thumb code that imports from libldcore, from the HLE registry, a weak
// symbol nobody defines and a strong one nobody defines.
typedef unsigned int u32;

extern int core_value;
extern int core_add(int a, int b);
extern void* malloc(u32 n);
extern int nobody_weak(void) __attribute__((weak));
extern int nobody_weak_data __attribute__((weak));
extern int nobody_strong(void);

int* const thumb_core_value_ptr = &core_value;   // R_ARM_ABS32 against an import
static const char greeting[] = "thumb";
const char* const thumb_greeting = greeting;     // R_ARM_RELATIVE

int thumb_add3(int a, int b, int c) { return core_add(core_add(a, b), c); }
int thumb_read_core_value(void) { return core_value; }
u32 thumb_malloc_address(void) { return (u32)&malloc; }
u32 thumb_call_malloc(void) { return (u32)malloc(8); }
u32 thumb_weak_address(void) { return (u32)&nobody_weak + (u32)&nobody_weak_data; }
int thumb_call_weak(void) { return nobody_weak ? nobody_weak() : -1; }
u32 thumb_strong_address(void) { return (u32)&nobody_strong; }
int thumb_call_missing(void) { return nobody_strong() + 1; }
int shared_name(void) { return 2; }
int thumb_call_shared(void) { return shared_name(); }
char thumb_greeting_char(int i) { return thumb_greeting[i]; }

extern void core_null_write(void);
int thumb_crash(void) {
    core_null_write();
    return 5;
}
