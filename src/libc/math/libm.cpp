// The guest's libm imports that the host libm answers: each row calls the host function of
// the same name in the host's IEEE mode (HostFpScope), so a guest's flush-to-zero mode
// never changes a result; the host errno reaches the guest errno word. Pointer results
// (frexp, modf, sincos ...) are written at the guest addresses.
#include <math.h>

#include "core/hle/hle_forward.h"
#include "libc/handler_sets.h"
#include "libc/math/math_rows.h"

namespace {

using frexp_fn = double (*)(double, int*);
using modf_fn = double (*)(double, double*);
using modff_fn = float (*)(float, float*);
using sincos_fn = void (*)(double, double*, double*);
using sincosf_fn = void (*)(float, float*, float*);
using nan_fn = double (*)(const char*);

const HandlerRow libc_rows[] = {
    {"sin", forward_ieee<d_d{sin}>},
    {"cos", forward_ieee<d_d{cos}>},
    {"tan", forward_ieee<d_d{tan}>},
    {"acos", forward_ieee<d_d{acos}>},
    {"atan", forward_ieee<d_d{atan}>},
    {"exp", forward_ieee<d_d{exp}>},
    {"log", forward_ieee<d_d{log}>},
    {"log10", forward_ieee<d_d{log10}>},
    {"atan2", forward_ieee<dd_d{atan2}>},
    {"pow", forward_ieee<dd_d{pow}>},
    {"fmod", forward_ieee<dd_d{fmod}>},
    {"sinf", forward_ieee<f_f{sinf}>},
    {"cosf", forward_ieee<f_f{cosf}>},
    {"acosf", forward_ieee<f_f{acosf}>},
    {"log10f", forward_ieee<f_f{log10f}>},
    {"atan2f", forward_ieee<ff_f{atan2f}>},
    {"ldexp", forward_ieee<di_d{ldexp}>},
    {"frexp", forward_ieee<frexp_fn{frexp}>},
    {"modf", forward_ieee<modf_fn{modf}>},
    {"nan", forward_ieee<nan_fn{nan}>},
};

const HandlerRow misc_rows[] = {
    {"asin", forward_ieee<d_d{asin}>},
    {"cosh", forward_ieee<d_d{cosh}>},
    {"sinh", forward_ieee<d_d{sinh}>},
    {"tanh", forward_ieee<d_d{tanh}>},
    {"tanf", forward_ieee<f_f{tanf}>},
    {"asinf", forward_ieee<f_f{asinf}>},
    {"atanf", forward_ieee<f_f{atanf}>},
    {"expf", forward_ieee<f_f{expf}>},
    {"logf", forward_ieee<f_f{logf}>},
    {"powf", forward_ieee<ff_f{powf}>},
    {"fmodf", forward_ieee<ff_f{fmodf}>},
    {"modff", forward_ieee<modff_fn{modff}>},
};

const HandlerRow extras_rows[] = {
    {"acosh", forward_ieee<d_d{acosh}>},
    {"asinh", forward_ieee<d_d{asinh}>},
    {"atanh", forward_ieee<d_d{atanh}>},
    {"cbrt", forward_ieee<d_d{cbrt}>},
    {"expm1", forward_ieee<d_d{expm1}>},
    {"log1p", forward_ieee<d_d{log1p}>},
    {"log2", forward_ieee<d_d{log2}>},
    {"exp2", forward_ieee<d_d{exp2}>},
    {"hypot", forward_ieee<dd_d{hypot}>},
    {"cbrtf", forward_ieee<f_f{cbrtf}>},
    {"log2f", forward_ieee<f_f{log2f}>},
    {"hypotf", forward_ieee<ff_f{hypotf}>},
    {"scalbn", forward_ieee<di_d{scalbn}>},
    {"ldexpf", forward_ieee<fi_f{ldexpf}>},
    {"sincos", forward_ieee<sincos_fn{sincos}>},
    {"sincosf", forward_ieee<sincosf_fn{sincosf}>},
};

}  // namespace

void register_libm_handlers() { register_rows(libc_rows); }
void register_libm_misc() { register_rows(misc_rows); }
void register_libm_extras() { register_rows(extras_rows); }
