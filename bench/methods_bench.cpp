// In-memory speed of each method, in MB/s (10^6 bytes a second, of the plain
// side): its batch routine over a buffer (the cipher alone), and its stream
// procedure from one memory stream into another (the cipher with the
// stream's copies). Usage: methods_bench blowfish|des|3des|rijndael; prints
// "<batch encrypt> <batch decrypt> <stream encrypt> <stream decrypt>", the
// medians of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ciphers/BlockBatch.h"
#include "engine/BlockStream.h"

using namespace sealwick;

namespace {

using TStreamProc = std::function<void(TStream&, TStream&, bool)>;
using TBatchProc = std::function<void(std::uint8_t*, std::size_t, bool)>;

// Calls run five times and turns each wall time into a rate. After sorting, index 2 of the five is
// the median, so one or two stray runs do not set the result. The caller states bytes; nothing
// checks that run really handled that many.
template <class Run>
double median_of_five(std::size_t bytes, Run run)
{
    std::vector<double> rates;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // For example, 64 MiB is 67,108,864 bytes, and in 0.5 s that gives about 134.2.
        rates.push_back(double(bytes) / seconds / 1e6);
    }
    std::sort(rates.begin(), rates.end());
    return rates[2];
}

// The rate counts plain.size() even when input is the encrypted text, so both directions are
// measured on the same scale.
double stream_mbps(const std::string& plain, const TStreamProc& proc, bool encrypt, const std::string& input)
{
    TMemoryStream in(input);
    TMemoryStream out;
    // Reserved before the clock starts, with 16 bytes to spare beyond the input's length.
    out.Reserve(input.size() + 16);
    return median_of_five(plain.size(), [&] {
        // Each run leaves both streams at their ends. Without the rewind, the second run would
        // find nothing to read and would append to the old output.
        in.SetPosition(0);
        out.SetPosition(0);
        proc(in, out, encrypt);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string method = argc > 1 ? argv[1] : "";
    // The lambdas below capture the keys by reference, so the keys must outlive proc and batch.
    const TKey128 key128 = {'b', 'e', 'n', 'c', 'h', 'p', 'w', '1'};
    const TKey64 key64 = {'b', 'e', 'n', 'c', 'h', 'p', 'w', '1'};
    TStreamProc proc;
    TBatchProc batch;
    std::size_t mib = 256;
    if (method == "blowfish") {
        proc = [&](TStream& i, TStream& o, bool e) { method_stream<TMethod::Blowfish>(i, o, key128, direction_of(e)); };
        // The key setup is inside the timed call, once per run over the whole buffer.
        batch = [&](std::uint8_t* d, std::size_t n, bool e) {
            TBFContext c;
            bf_init(key128, c);
            bf_crypt_blocks(c, d, n / 8, direction_of(e));
        };
    } else if (method == "des") {
        proc = [&](TStream& i, TStream& o, bool e) { method_stream<TMethod::DES>(i, o, key64, direction_of(e)); };
        batch = [&](std::uint8_t* d, std::size_t n, bool e) {
            TDESContext c;
            // The direction goes into the key setup here, so des_crypt_blocks takes none.
            des_init(key64, c, direction_of(e));
            des_crypt_blocks(c, d, n / 8);
        };
        // A smaller buffer shortens the runs; the figures stay comparable because the rate divides
        // by the size.
        mib = 64;
    } else if (method == "3des") {
        proc = [&](TStream& i, TStream& o, bool e) {
            method_stream<TMethod::TripleDES>(i, o, key128, direction_of(e));
        };
        batch = [&](std::uint8_t* d, std::size_t n, bool e) {
            TTripleDESContext c;
            triple_des_init(key128, c, direction_of(e));
            triple_des_crypt_blocks(c, d, n / 8);
        };
        mib = 64;
    } else if (method == "rijndael") {
        proc = [&](TStream& i, TStream& o, bool e) {
            method_stream<TMethod::Rijndael>(i, o, TRDLKey{key128.data(), 0}, direction_of(e));
        };
        batch = [&](std::uint8_t* d, std::size_t n, bool e) {
            TRDLContext c;
            rdl_init(key128.data(), 0, c, direction_of(e));
            rdl_crypt_blocks(c, d, n / 16);
        };
    } else {
        std::fprintf(stderr, "usage: methods_bench blowfish|des|3des|rijndael\n");
        return 2;
    }

    // 256 << 20 is 268,435,456 bytes, a multiple of 8 and 16, so the block counts above leave no
    // tail.
    std::string plain(mib << 20, '\0');
    // The fixed seed gives the same bytes in every run of the program.
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i + 8 <= plain.size(); i += 8) {
        const auto v = rng();
        std::memcpy(&plain[i], &v, 8);
    }
    TMemoryStream in(plain), out;
    // Encrypted once, untimed, as input for the stream decryption.
    proc(in, out, true);
    const std::string locked = out.ToString();

    std::vector<std::uint8_t> buffer(plain.begin(), plain.end());
    // Works in place: each run encrypts the previous run's output, and the five decryptions that
    // follow undo the five layers.
    const double batchEnc = median_of_five(buffer.size(), [&] { batch(buffer.data(), buffer.size(), true); });
    const double batchDec = median_of_five(buffer.size(), [&] { batch(buffer.data(), buffer.size(), false); });
    const double enc = stream_mbps(plain, proc, true, plain);
    const double dec = stream_mbps(plain, proc, false, locked);
    std::printf("%.0f %.0f %.0f %.0f\n", batchEnc, batchDec, enc, dec);
    return 0;
}
