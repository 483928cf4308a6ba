// The launcher's string work, built for the host with 16-bit characters as on Windows:
// own-name skipping, the directory scan, and the command line within its fixed buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_paths.h"

namespace {

using S = std::u16string;

const launch::Texts<char16_t> texts = {
    u"runtime\\bin\\javaw.exe",
    u"\" -Dfile.encoding=UTF-8 -Dsun.java2d.uiScale.enabled=true -jar \"",
    u"app\\patcher.jar\" ",
};

struct Built {
    bool ok;
    S app, cmd;
    bool guards_intact;
};

// Runs build_command into buffers followed by guard characters.
Built build(const S& dir, const S& rest) {
    constexpr char16_t guard = 0xBEEF;
    std::vector<char16_t> app(launch::app_size + 8, guard), cmd(launch::cmd_size + 8, guard);
    bool ok = launch::build_command<char16_t>(dir.c_str(), rest.c_str(), texts, app.data(), cmd.data());
    bool intact = true;
    for (unsigned i = 0; i < 8; ++i)
        intact = intact && app[launch::app_size + i] == guard && cmd[launch::cmd_size + i] == guard;
    return {ok, S(app.data()), S(cmd.data()), intact};
}

S expected(const S& dir, const S& rest) {
    return u"\"" + dir + u"runtime\\bin\\javaw.exe\" -Dfile.encoding=UTF-8 -Dsun.java2d.uiScale.enabled=true -jar \"" +
           dir + u"app\\patcher.jar\" " + rest;
}

}  // namespace

TEST(LaunchPaths, OwnNameSkipping) {
    struct {
        S line, rest;
    } cases[] = {
        {u"C:\\T\\TidewellPatcher.exe --x y", u"--x y"},
        {u"\"C:\\A B\\TidewellPatcher.exe\"   a \"b c\"", u"a \"b c\""},
        {u"\"C:\\A B\\TidewellPatcher.exe\"x", u"x"},
        {u"\"C:\\A B\\TidewellPatcher.exe", u""},
        {u"TidewellPatcher.exe", u""},
        {u"TidewellPatcher.exe\t--x", u""},           // a tab does not end the name
        {u"TidewellPatcher.exe  \t--x", u"\t--x"},    // nor is it skipped after it
        {u"", u""},
    };
    for (auto& c : cases)
        EXPECT_EQ(S(launch::arguments(c.line.c_str())), c.rest);
}

TEST(LaunchPaths, DirectoryKeepsItsLastBackslash) {
    struct {
        S path;
        S dir;
    } cases[] = {
        {u"C:\\T\\TidewellPatcher.exe", u"C:\\T\\"},
        {u"C:\\a\\b\\c.exe", u"C:\\a\\b\\"},
        {u"C:\\T\\", u"C:\\T\\"},
        {u"noslash.exe", u""},
        {u"", u""},
    };
    for (auto& c : cases) {
        S buf = c.path;
        launch::keep_directory(buf.data(), static_cast<unsigned>(buf.size()));
        EXPECT_EQ(S(buf.c_str()), c.dir) << std::string(c.path.begin(), c.path.end());
    }
}

TEST(LaunchPaths, CommandLineParts) {
    Built b = build(u"C:\\T\\", u"--x y");
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.app, u"C:\\T\\runtime\\bin\\javaw.exe");
    EXPECT_EQ(b.cmd, expected(u"C:\\T\\", u"--x y"));

    EXPECT_EQ(build(u"C:\\T\\", S(7999, u'r')).cmd, expected(u"C:\\T\\", S(7999, u'r')));
    EXPECT_EQ(build(u"C:\\T\\", S(8000, u'r')).cmd, expected(u"C:\\T\\", u""));

    // A directory outside 7-bit ASCII: the jar relative to the working directory.
    Built c = build(u"C:\\\u041b\\", u"");
    EXPECT_EQ(c.app, u"C:\\\u041b\\runtime\\bin\\javaw.exe");
    EXPECT_EQ(c.cmd, u"\"C:\\\u041b\\runtime\\bin\\javaw.exe\" -Dfile.encoding=UTF-8 -Dsun.java2d.uiScale.enabled=true "
                     u"-jar \"app\\patcher.jar\" ");
}

TEST(LaunchPaths, LongDirectoriesNeverOverrunTheBuffers) {
    // 4074 characters and the 21 of the javaw path fill the 4096-character buffer.
    S fits = S(4073, u'd') + u"\\";
    Built a = build(fits, S(7999, u'r'));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.cmd, expected(fits, S(7999, u'r')));
    EXPECT_TRUE(a.guards_intact);

    for (unsigned n : {4075u, 4095u}) {
        Built b = build(S(n - 1, u'd') + u"\\", S(7999, u'r'));
        EXPECT_FALSE(b.ok) << n;
        EXPECT_TRUE(b.guards_intact) << n;
    }
}
