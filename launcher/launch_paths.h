// The launcher's string work, free of Windows calls (the host tests build it too): the
// directory of the launcher's own path, the arguments after its own name, and the
// application path and command line in fixed buffers that are never written past.
#pragma once

namespace launch {

constexpr unsigned dir_size = 4096;
constexpr unsigned app_size = 4096;
constexpr unsigned cmd_size = 16384;
constexpr unsigned max_rest = 7999;

template <typename Char>
unsigned length(const Char* s) {
    unsigned n = 0;
    while (s[n])
        ++n;
    return n;
}

// Appends s at *at within a buffer of cap characters, always terminated; false (the
// buffer cut short, never overrun) when s does not fit.
template <typename Char>
bool append(Char* buf, unsigned cap, unsigned* at, const Char* s) {
    unsigned n = *at;
    for (; *s; ++s) {
        if (n + 1 >= cap) {
            buf[n] = 0;
            return false;
        }
        buf[n++] = *s;
    }
    buf[n] = 0;
    *at = n;
    return true;
}

// Ends the path of n characters right after its last backslash (kept); no backslash
// leaves the empty string. The scan starts at the last character written.
template <typename Char>
void keep_directory(Char* path, unsigned n) {
    unsigned end = 0;
    for (unsigned i = n; i > 0; --i) {
        if (path[i - 1] == '\\') {
            end = i;
            break;
        }
    }
    path[end] = 0;
}

// The command line without the program's own name and the spaces after it: a quoted name
// ends after its closing quote (or at the end), an unquoted one at the first space (a tab
// does not end it).
template <typename Char>
const Char* arguments(const Char* p) {
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ')
            ++p;
    }
    while (*p == ' ')
        ++p;
    return p;
}

template <typename Char>
bool has_non_ascii(const Char* s) {
    for (; *s; ++s)
        if (static_cast<unsigned>(*s) > 0x7F)
            return true;
    return false;
}

// The strings the launcher needs, as literals of its character type.
template <typename Char>
struct Texts {
    const Char* javaw;
    const Char* options;   // closing quote, the JVM options, "-jar" and the opening quote
    const Char* jar;       // the jar path, its closing quote and the space before the rest
};

// app = dir + javaw; cmd = "app" options "dir jar rest (the rest only when at most 7999
// characters). A directory outside 7-bit ASCII puts the jar as a relative path (javaw
// reads its command line in the ANSI code page; the working directory is dir). False when
// something does not fit its buffer.
template <typename Char>
bool build_command(const Char* dir, const Char* rest, const Texts<Char>& t, Char* app, Char* cmd) {
    const Char quote[] = {'"', 0};
    unsigned a = 0, c = 0;
    if (!append(app, app_size, &a, dir) || !append(app, app_size, &a, t.javaw))
        return false;
    if (!append(cmd, cmd_size, &c, quote) || !append(cmd, cmd_size, &c, app) ||
        !append(cmd, cmd_size, &c, t.options) || (!has_non_ascii(dir) && !append(cmd, cmd_size, &c, dir)) ||
        !append(cmd, cmd_size, &c, t.jar))
        return false;
    return length(rest) > max_rest || append(cmd, cmd_size, &c, rest);
}

}  // namespace launch
