/* An initializer whose first word is an undefined encoding of the unconditional space
   (condition 1111), as the ELF header's words give an init_array entry pointing there. */
__attribute__((naked, constructor)) static void undefined_first(void) { __asm__(".inst 0xf7f0a000"); }
