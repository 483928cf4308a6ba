// libinterpinit's shared declarations.
#ifndef INTERP_INITS_H
#define INTERP_INITS_H
#ifdef __cplusplus
extern "C" {
#endif
// Thumb code called from the ARM initializers.
unsigned thumb_mix(unsigned i, unsigned x);
#ifdef __cplusplus
}
#endif
#endif
