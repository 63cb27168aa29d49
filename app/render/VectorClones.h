// Marks a function to be built once per vector width, the build picked when the program
// loads. Not under a sanitizer: the picking runs while the program is being relocated,
// before the sanitizer's runtime is up, and its instrumented code would crash the program
// as it loads (unoptimised builds keep that instrumentation).
#pragma once

#include "platform/core/Sanitizers.h"

#if defined(VANTLE_THREAD_SANITIZER) || defined(VANTLE_ADDRESS_SANITIZER)
#define VANTLE_VECTOR_CLONES
#else
#define VANTLE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
