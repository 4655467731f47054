// In-memory speed of each method's stream procedure: a block stream from one
// memory stream into another, in MB/s (10^6 bytes a second, of the plain
// side). Usage: methods_bench blowfish|des|3des|rijndael; prints
// "<encrypt> <decrypt>", the medians of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Swproc.h"

namespace {

using TStreamProc = std::function<void(TStream&, TStream&, bool)>;

double median_mbps(const std::string& plain, const TStreamProc& proc, bool encrypt, const std::string& input)
{
    std::vector<double> rates;
    for (int run = 0; run < 5; ++run) {
        TMemoryStream in(input);
        TMemoryStream out;
        out.Reserve(input.size() + 16);
        const auto start = std::chrono::steady_clock::now();
        proc(in, out, encrypt);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(double(plain.size()) / seconds / 1e6);
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string method = argc > 1 ? argv[1] : "";
    const TKey128 key128 = {'b', 'e', 'n', 'c', 'h', 'p', 'w', '1'};
    const TKey64 key64 = {'b', 'e', 'n', 'c', 'h', 'p', 'w', '1'};
    TStreamProc proc;
    std::size_t mib = 256;
    if (method == "blowfish")
        proc = [&](TStream& i, TStream& o, bool e) { BFEncryptStream(i, o, key128, e); };
    else if (method == "des") {
        proc = [&](TStream& i, TStream& o, bool e) { DESEncryptStream(i, o, key64, e); };
        mib = 64;
    } else if (method == "3des") {
        proc = [&](TStream& i, TStream& o, bool e) { TripleDESEncryptStream(i, o, key128, e); };
        mib = 64;
    }    else if (method == "rijndael")
        proc = [&](TStream& i, TStream& o, bool e) { RDLEncryptStream(i, o, key128.data(), 0, e); };
    else {
        std::fprintf(stderr, "usage: methods_bench blowfish|des|3des|rijndael\n");
        return 2;
    }

    std::string plain(mib << 20, '\0');
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i + 8 <= plain.size(); i += 8) {
        const auto v = rng();
        std::memcpy(&plain[i], &v, 8);
    }
    TMemoryStream in(plain), out;
    proc(in, out, true);
    const std::string locked = out.ToString();

    const double enc = median_mbps(plain, proc, true, plain);
    const double dec = median_mbps(plain, proc, false, locked);
    std::printf("%.0f %.0f\n", enc, dec);
    return 0;
}
