/* Compiles div_cases.inc with MODE putting arm_ before a name. */
#define MODE(name) arm_##name
#include "div_cases.inc"
