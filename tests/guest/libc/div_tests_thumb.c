/* Compiles the same div_cases.inc with thumb_ as the name prefix. */
#define MODE(name) thumb_##name
#include "div_cases.inc"
