// Keeps the host errno of a handler unchanged across host calls whose errno is not the
// handler's answer (heap growth, locale set-up, message look-ups).
#pragma once
#include <cerrno>

class KeepErrno {
public:
    KeepErrno() : saved_(errno) {}
    ~KeepErrno() { errno = saved_; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int saved_;
};
