#include "jni/dynreg/dynreg_names.h"

#include <vector>

#include "core/log.h"

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The letter of a type that starts with c ('[' and class types are references).
char type_letter(char c) { return c == '[' ? 'L' : c; }

// Moves p over one type; null when the text ends inside it (an array without its
// element type, a class type without ';').
const char* skip_type(const char* p) {
    while (*p == '[')
        ++p;
    if (!*p)
        return nullptr;
    if (*p == 'L') {
        while (*p && *p != ';')
            ++p;
        if (!*p)
            return nullptr;
    }
    return p + 1;
}

}  // namespace

ExportName dynreg_decode_export(std::string_view name) {
    ExportName out;
    if (name.substr(0, 5) != "Java_")
        return out;
    std::vector<std::string> parts(1);
    bool overloaded = false;
    const std::size_t n = name.size();
    std::size_t i = 5;
    while (i < n) {
        const char c = name[i];
        if (c != '_') {
            parts.back() += c;
            ++i;
            continue;
        }
        const char next = i + 1 < n ? name[i + 1] : '\0';
        if (next == '0') {
            // Up to four hex digits after the '0'; the escape is six characters long,
            // cut short by the end of the name.
            unsigned code = 0;
            for (std::size_t k = i + 2; k < n && k < i + 6 && hex_value(name[k]) >= 0; ++k)
                code = code * 16 + hex_value(name[k]);
            parts.back() += code < 128 ? static_cast<char>(code) : '?';
            i = i + 6 < n ? i + 6 : n;
        } else if (next == '1' || next == '2' || next == '3') {
            parts.back() += next == '1' ? '_' : next == '2' ? ';' : '[';
            i += 2;
        } else if (next == '_') {
            overloaded = true;
            break;
        } else {
            parts.emplace_back();
            ++i;
        }
    }
    if (parts.size() < 2)
        return out;
    out.kind = overloaded ? ExportName::overloaded : ExportName::short_name;
    out.method = parts.back();
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        if (k)
            out.class_name += '/';
        out.class_name += parts[k];
    }
    return out;
}

bool dynreg_signature_letters(const char* sig, std::string& letters, char& return_letter) {
    letters.clear();
    if (!sig || *sig != '(')
        return false;
    const char* p = sig + 1;
    while (*p != ')') {
        if (!*p)
            return false;
        letters += type_letter(*p);
        p = skip_type(p);
        if (!p)
            return false;
    }
    ++p;
    if (!*p)
        return false;
    return_letter = type_letter(*p);
    const char* end = skip_type(p);
    return end && !*end;
}

void dynreg_group_export(ExportGroups& groups, const char* name, GuestAddr address) {
    const ExportName decoded = dynreg_decode_export(name);
    if (decoded.kind == ExportName::ignored)
        return;
    if (decoded.kind == ExportName::overloaded) {
        log_info("dynreg: overloaded native %s not supported", name);
        return;
    }
    groups[decoded.class_name].push_back({decoded.method, address});
}

GuestAddr dynreg_pick_export(const std::vector<ExportEntry>& exports, std::string_view method) {
    GuestAddr function = 0;
    for (const ExportEntry& e : exports)
        if (e.method == method)
            function = e.function;
    return function;
}
