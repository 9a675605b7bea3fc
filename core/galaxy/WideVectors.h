#pragma once

// Marks a hot numeric function to be compiled twice, for the baseline instruction set and
// for AVX2, the loader picking the one the processor runs. AVX2 alone brings no fused
// multiply-add, so both versions round every operation alike and give the same bits.
// Elsewhere (no loader support for the choice) it marks nothing. It goes on a member's
// declaration and its definition alike: clang takes no clones added after first use.
// ThreadSanitizer instruments the clone resolver, which runs before the sanitizer
// is up: one plain version there.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && ! defined(__SANITIZE_THREAD__)
#define QUILLO_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
#define QUILLO_WIDE_VECTORS
#endif
