// Text rules of dynreg: JNI short export names and guest method signatures.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

struct ExportName {
    enum Kind { ignored, overloaded, short_name } kind = ignored;
    std::string class_name;  // '/' form
    std::string method;
};

// Decodes a "Java_" export name; never reads past the end of name. ignored: not
// "Java_", or fewer than two components; overloaded: a "__" long name.
ExportName dynreg_decode_export(std::string_view name);

// The argument letters and return letter of a method signature ('[' and class types
// give 'L'); false for a text that is not "(" params ")" return, with every 'L' type
// closed by ';'. Reads no byte past the terminating NUL.
bool dynreg_signature_letters(const char* sig, std::string& letters, char& return_letter);

// The exports of one class: {method name, guest function} in the order reported.
struct ExportEntry {
    std::string method;
    GuestAddr function;
};
// Class name ('/' form) -> its exports; ordered by byte-wise comparison of the names.
using ExportGroups = std::map<std::string, std::vector<ExportEntry>>;

// Adds one reported export to the groups: short names are appended to their class,
// overloaded names are logged ("dynreg: overloaded native %s not supported"), the rest
// is ignored silently.
void dynreg_group_export(ExportGroups& groups, const char* name, GuestAddr address);
// The guest function bound to a method: the last export of that name, 0 for none.
GuestAddr dynreg_pick_export(const std::vector<ExportEntry>& exports, std::string_view method);
