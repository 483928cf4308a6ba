// The fixed "C" locale in which every locale-dependent host call of the handlers runs,
// whatever locale the host process has set (a JVM runs setlocale(LC_ALL, "")).
#pragma once
#include <clocale>
#include <locale.h>

// The runtime's own C locale: "C" rules (decimal point ".", ASCII case mapping for single
// bytes) with the UTF-8 multibyte encoding, as the guest's C library has it. Made once.
locale_t c_locale();

// Makes c_locale() the calling thread's locale for the scope, for host calls that have no
// _l variant (multibyte conversions); restores the previous thread locale on exit.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(c_locale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};
