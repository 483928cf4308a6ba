// The library's own copies of the EABI division helpers (ARM); each answers a sentinel so
// that a test sees whether a call reached the copy or the HLE handler.
typedef unsigned int u32;

int __aeabi_idiv(int a, int b) { return 0x7001; }
u32 __aeabi_uidiv(u32 a, u32 b) { return 0x7002; }
long long __aeabi_idivmod(int a, int b) { return 0x0000700300007003LL; }
