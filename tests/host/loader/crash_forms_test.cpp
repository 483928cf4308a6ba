// Fatal guest faults inside loaded modules name the module and the offset.
#include <gtest/gtest.h>

#include <cstdio>

#include "loader_util.h"

namespace {

std::string hex(std::uint32_t v, const char* format = "%x") {
    char s[16];
    std::snprintf(s, sizeof s, format, v);
    return s;
}

TEST(CrashForms, GuestExceptionNamesModuleAndOffset) {
    const GuestLibs& l = guest_libs();
    const GuestAddr trap = symbol(l.core, "core_trap");
    const std::string pc = hex(trap, "%08x");
    const std::string offset = hex(trap - l.core->bias);
    EXPECT_DEATH(call(l.core, "core_trap"),
                 "pc " + pc + "  libldcore\\.so\\+0x" + offset + ".*guest exception [0-9]+ at pc=" + pc +
                     " \\(libldcore\\.so\\+" + offset + "\\)");
}

TEST(CrashForms, CrashDumpNamesPcAndLrModules) {
    const GuestLibs& l = guest_libs();
    EXPECT_DEATH(call(l.thumb, "thumb_crash"),
                 "pc [0-9a-f]{8}  libldcore\\.so\\+0x[0-9a-f]+.*lr [0-9a-f]{8}  libldthumb\\.so\\+0x[0-9a-f]+.*"
                 "guest null/bad pointer access 00000040");
}

}  // namespace
