// Whether the paths that handle sixteen bytes at a time are built: on
// processors with SSE2, unless the portable build asks for the plain paths
// alone, which the tests then check against the same tables.
#pragma once

#if defined(__SSE2__) && !defined(QUARNEL_PORTABLE)
#define QUARNEL_SSE2 1
#include <emmintrin.h>
#endif
