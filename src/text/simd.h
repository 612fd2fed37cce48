// Whether the paths that handle sixteen bytes at a time are built: on
// processors with SSE2, and in WebAssembly through its 128-bit operations,
// unless the portable build asks for the plain paths alone, which the tests
// then check against the same tables. On x86 processors a path for those
// with AVX2 is built beside them and chosen at run time.
#pragma once

#if defined(__SSE2__) && !defined(QUARNEL_PORTABLE)
#define QUARNEL_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUARNEL_WIDE_PATHS 1
#endif
#endif
