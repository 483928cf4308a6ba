// Characters of a conversion (digits, length modifiers) that both format engines read
// alike.
#pragma once

inline bool format_is_digit(char c) { return c >= '0' && c <= '9'; }
// The length modifiers the engines know (h, hh, l, ll, L, q, j, z, t).
inline bool format_is_modifier(char c) {
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}
