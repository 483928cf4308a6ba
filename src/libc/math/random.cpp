// rand/srand and lrand48/srand48 on the host C library's own process-wide states.
#include <cstdlib>

#include "core/hle/hle_forward.h"
#include "libc/handler_sets.h"
#include "libc/math/math_rows.h"

namespace {

// 0 to 2^31 - 1 in the guest's 32-bit long.
constexpr auto lrand48_guest = +[]() -> long { return lrand48() & 0x7FFFFFFF; };

// srand48's host long takes the guest's seed sign-extended.
const HandlerRow random_rows[] = {
    {"lrand48", forward<lrand48_guest>},
    {"srand48", forward<srand48>},
    {"rand", forward<rand>},
    {"srand", forward<srand>},
};

}  // namespace

void register_random_handlers() { register_rows(random_rows); }
