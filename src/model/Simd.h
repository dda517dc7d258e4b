// Whether the SSE2 forms of the grid's inner loops are compiled; each has a scalar twin that
// gives the same result bit for bit, built when SSE2 is missing or FREEPATH_SCALAR_ONLY is set.
#pragma once

#if defined(__SSE2__) && !defined(FREEPATH_SCALAR_ONLY)
#define FREEPATH_SSE2 1
#include <emmintrin.h>
#else
#define FREEPATH_SSE2 0
#endif
