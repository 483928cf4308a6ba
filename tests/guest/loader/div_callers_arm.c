/* Builds the shared caller bodies with an arm_ prefix on CALLER names. */
#define CALLER(name) arm_##name
#include "div_callers.inc"
