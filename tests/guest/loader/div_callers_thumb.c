/* Builds the shared caller bodies with a thumb_ prefix on CALLER names. */
#define CALLER(name) thumb_##name
#include "div_callers.inc"
