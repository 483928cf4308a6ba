/* The Thumb half of the hostile cases. */
void thumb_coprocessor_cpu_id(void) { __asm__ volatile("mrc p15, 0, r0, c0, c0, 0" ::: "r0"); }
