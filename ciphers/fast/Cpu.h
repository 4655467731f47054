// The processor extensions the fast block paths may use, checked once at run
// time. Every fast path is chosen from these flags, never from build flags,
// so one build runs on any x86-64 processor and elsewhere.
#pragma once

namespace sealwick {

struct TCpuFeatures {
    bool AesNi = false;  // AES round instructions
    bool Avx2 = false;  // 256-bit integer vectors
    bool Avx512 = false;  // 512-bit integer vectors with three-input logic (AVX-512F)
    bool Vaes512 = false;  // AES rounds on 512-bit vectors (VAES with AVX-512F)
};

// The features of this processor, usable by this operating system.
const TCpuFeatures& cpu_features();

}  // namespace sealwick
