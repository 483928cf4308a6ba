/* The Thumb half of the hostile cases. */
void thumb_coprocessor_cpu_id(void) { __asm__ volatile("mrc p15, 0, r0, c0, c0, 0" ::: "r0"); }
/* stc2l p14, c13, [pc], #1016: a pc-writeback store, unpredictable. */
void thumb_pc_writeback_store(void) { __asm__ volatile(".inst.w 0xfcefdefe" ::: "memory"); }
