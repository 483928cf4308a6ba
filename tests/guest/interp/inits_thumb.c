// libinterpinit: Thumb code the ARM initializers call; one Thumb initializer.
#include "inits.h"

unsigned thumb_initialized;

unsigned thumb_mix(unsigned i, unsigned x) {
    unsigned r = x;
    for (unsigned k = 0; k <= i; ++k)
        r = (r >> 3 | r << 29) + k * 0x9E3779B9u;
    return r;
}

__attribute__((constructor(109))) static void init_thumb(void) {
    for (unsigned i = 0; i < 50; ++i)
        thumb_initialized = thumb_mix(i & 7, thumb_initialized + i);
}
