// The misc family: the case-mapping tables and its handler sets.
#include "core/hle/hle.h"
#include "libc/common/data_blocks.h"
#include "libc/handler_sets.h"
#include "libc/libc.h"
#include "libc/pthread/pthread_guest.h"
#include "libc/string/ctype_tables.h"

// The two case tables are registered as data symbols, each under the name also passed to
// data_word; the rest are handlers. register_process_misc adds the two assertion handlers, and
// register_identity_misc only sysconf.
void hle_register_misc() {
    hle_register_data("_tolower_tab_", data_word("_tolower_tab_", make_tolower_table()));
    hle_register_data("_toupper_tab_", data_word("_toupper_tab_", make_toupper_table()));
    register_classify_misc();
    register_libm_misc();
    register_inline_math_misc();
    register_pthread_misc_handlers();
    register_file_misc();
    register_stdio_misc_handlers();
    register_time_misc();
    register_process_misc();
    register_identity_misc();
}
