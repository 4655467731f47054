#include "ciphers/fast/Cpu.h"

namespace {

TCpuFeatures detect()
{
    TCpuFeatures f;
#if SEALWICK_FAST_X86
    // The compiler's checks include the operating system's support for the
    // wider register state, not only the processor's.
    __builtin_cpu_init();
    f.AesNi = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    f.Avx2 = __builtin_cpu_supports("avx2");
    f.Avx512 = __builtin_cpu_supports("avx512f");
    f.Vaes512 = f.Avx512 && f.AesNi && __builtin_cpu_supports("vaes");
#endif
    return f;
}

}  // namespace

const TCpuFeatures& cpu_features()
{
    static const TCpuFeatures features = detect();
    return features;
}
