// Which of the conversion's code paths runs: the plain one (the portable
// build, which is the reference), the one for SSE2 (every x86-64
// processor), or the one for AVX2, where the processor has it. The widest
// the build and the processor have runs, unless a test chooses another to
// check one against the other.
#pragma once

namespace quarnel {

enum class VectorPath { Plain, Sse2, Avx2 };

// The widest path this build and this processor have.
VectorPath WidestVectorPath();

// The path in use.
VectorPath ActiveVectorPath();

// Chooses the path in use; false, and nothing changes, when the build or
// the processor lacks it.
bool UseVectorPath(VectorPath path);

// "plain", "sse2", "avx2".
const char* VectorPathName(VectorPath path);

}  // namespace quarnel
