/* Minimal bionic-style <math.h> for guest test code. */
#ifndef RAVIX_GUEST_MATH_H
#define RAVIX_GUEST_MATH_H

/* Declares the double and float math functions, together with bionic's own classification symbols,
   as plain functions that guest code links against. */
#define M_PI 3.14159265358979323846
/* A quiet float NaN, which compares unequal even to itself; tests need a classification call or x
   != x. */
#define NAN (__builtin_nanf(""))
#define INFINITY (__builtin_inff())

double sin(double x);
double cos(double x);
double tan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double sqrt(double x);
double floor(double x);
double ceil(double x);
double round(double x);
double rint(double x);
double fabs(double x);
double fmax(double a, double b);
double fmin(double a, double b);
double ldexp(double x, int e);
double frexp(double x, int* e);
double modf(double x, double* integral);
double nan(const char* tag);
double hypot(double x, double y);
/* Rounds by the current rounding mode, and long is 32 bits here, so larger results do not fit. */
long lrint(double x);
void sincos(double x, double* s, double* c);

float sinf(float x);
float cosf(float x);
float sqrtf(float x);
float atan2f(float y, float x);
float hypotf(float x, float y);
float ldexpf(float x, int e);
float modff(float x, float* integral);
long lrintf(float x);
void sincosf(float x, float* s, float* c);

/* The d and f suffixes select the argument type; passing a float to the double form widens it,
   which turns a subnormal float into a normal double. */
int __fpclassifyd(double x);
int __fpclassifyf(float x);
int __isinf(double x);
int __isnanf(float x);
int __signbit(double x);

#endif
