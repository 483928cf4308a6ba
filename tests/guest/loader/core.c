// libldcore: ARM code, exported data, its own malloc, init_array with 0 and -1 entries.
typedef unsigned int u32;

int core_value = 1234;
int core_init_flag;
int core_init_order[4];
static int init_calls;
static int private_data[2] = {7, 9};
int* const core_private_ptr = &private_data[1];   // R_ARM_RELATIVE
int* const core_value_ptr = &core_value;          // R_ARM_ABS32 against core_value

int core_add(int a, int b) { return a + b; }
int shared_name(void) { return 1; }

// The library's own malloc: calls from inside this library bind to it.
void* malloc(u32 n) { return (void*)(0xDEAD0000u + n); }
u32 core_call_malloc(void) { return (u32)malloc(4); }
u32 core_malloc_address(void) { return (u32)&malloc; }

static int local_helper(int x) { return x * 3; }
int core_triple(int x) { return local_helper(x) + private_data[0] - 7; }

static void first_init(void) { core_init_order[init_calls++] = 1; }
static void second_init(void) {
    core_init_order[init_calls++] = 2;
    core_init_flag = 42;
}

typedef void (*init_fn)(void);
__attribute__((section(".init_array"), used)) static init_fn const init_entries[] = {
    first_init, (init_fn)0, (init_fn)0xFFFFFFFFu, second_init,
};

int core_init_calls(void) { return init_calls; }

// Faults for the crash-dump messages.
void core_trap(void) { __builtin_trap(); }
void core_null_write(void) { *(volatile int*)0x40 = 1; }
