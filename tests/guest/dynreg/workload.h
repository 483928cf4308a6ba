/* A CPU-bound mix of our own in the manner of CoreMark: list processing, matrix
   multiply, a state machine and CRC. Plain C without a C library (no division, no
   calls), built as guest code, as host code and as a static 32-bit ARM program. */
#ifndef RAVIX_WORKLOAD_H
#define RAVIX_WORKLOAD_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
/* Runs the mix `iterations` times; the result is a checksum of everything computed,
   the same on every build. */
uint32_t workload_run(uint32_t iterations);
#ifdef __cplusplus
}
#endif
#endif
