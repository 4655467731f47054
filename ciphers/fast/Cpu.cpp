#include "ciphers/fast/Cpu.h"

#if SEALWICK_FAST_X86
#include <cpuid.h>
#include <cstdint>
#endif

namespace sealwick {

namespace {

#if SEALWICK_FAST_X86
// The register state the operating system saves on a thread switch (XCR0).
std::uint64_t savedState()
{
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (std::uint64_t{high} << 32) | low;
}

bool bit(unsigned value, int n)
{
    return ((value >> n) & 1u) != 0;
}
#endif

TCpuFeatures detect()
{
    TCpuFeatures f;
#if SEALWICK_FAST_X86
    // Read from the processor itself: the compilers' own checks differ in
    // the feature names they know. A vector width counts only when the
    // operating system saves its registers.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return f;
    const bool sse2 = bit(d, 26), aes = bit(c, 25), osxsave = bit(c, 27), avx = bit(c, 28);
    const std::uint64_t state = osxsave ? savedState() : 0;
    const bool ymmSaved = (state & 0x6) == 0x6;  // SSE and AVX halves
    const bool zmmSaved = ymmSaved && (state & 0xE0) == 0xE0;  // mask, upper and high registers
    unsigned b7 = 0, c7 = 0;
    if (__get_cpuid_count(7, 0, &a, &b7, &c7, &d) == 0)
        b7 = c7 = 0;
    f.AesNi = aes && sse2;
    f.Avx2 = avx && ymmSaved && bit(b7, 5);
    f.Avx512 = zmmSaved && bit(b7, 16);
    f.Vaes512 = f.Avx512 && f.AesNi && bit(c7, 9);
#endif
    return f;
}

}  // namespace

const TCpuFeatures& cpu_features()
{
    static const TCpuFeatures features = detect();
    return features;
}

}  // namespace sealwick
