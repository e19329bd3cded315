#pragma once

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>

// Four rows of four floats become four columns, and back: r0 to r3 hold
// element k of each row in lane k afterwards.
inline void transposeFour (__m128& r0, __m128& r1, __m128& r2, __m128& r3)
{
    const __m128 t0 = _mm_unpacklo_ps (r0, r1);
    const __m128 t1 = _mm_unpacklo_ps (r2, r3);
    const __m128 t2 = _mm_unpackhi_ps (r0, r1);
    const __m128 t3 = _mm_unpackhi_ps (r2, r3);
    r0 = _mm_movelh_ps (t0, t1);
    r1 = _mm_movehl_ps (t1, t0);
    r2 = _mm_movelh_ps (t2, t3);
    r3 = _mm_movehl_ps (t3, t2);
}
#endif
