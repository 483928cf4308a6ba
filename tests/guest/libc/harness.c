/*
 * Defines the one t_checks counter that the harness.h helpers increment.
 */
#include "harness.h"

int t_checks;
