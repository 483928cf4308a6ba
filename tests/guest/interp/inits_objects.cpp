// libinterpinit: static objects whose constructors run as initializers.
extern "C" {
#include <string.h>  // the guest headers declare C functions without linkage blocks
}

#include "inits.h"

namespace {

class Accumulator {
public:
    explicit Accumulator(unsigned seed) : sum_(seed) {
        for (unsigned i = 0; i < 64; ++i)
            add(i * seed + 1);
    }
    unsigned sum() const { return sum_; }

private:
    void add(unsigned v) { sum_ = (sum_ << 5 | sum_ >> 27) ^ v; }
    unsigned sum_;
};

struct Named {
    Named(const char* text) : length(static_cast<unsigned>(strlen(text))), first(text[0]) {
        auto* copy = new char[length + 1];
        memcpy(copy, text, length + 1);
        checksum = 0;
        for (unsigned i = 0; i < length; ++i)
            checksum = checksum * 31 + static_cast<unsigned char>(copy[i]);
        delete[] copy;
    }
    unsigned length;
    char first;
    unsigned checksum;
};

}  // namespace

Accumulator accumulator_a(3);
Accumulator accumulator_b(0x1234);
Named named("static constructors in a guest library");

extern "C" unsigned objects_value() { return accumulator_a.sum() ^ accumulator_b.sum() ^ named.checksum; }
