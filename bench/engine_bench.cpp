// Throughput of the block stream per method (64 MiB in memory) and of the
// file operations on a 256 MiB file. Run:
//   build/bench/engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Operations.h"
#include "platform/Stream.h"

using namespace sealwick;

namespace {

// Measures bytes per second for the method indexes 0 to 3, through a cipher object on memory
// streams and through lock_file and unlock_file on disk. The stream cases share one generated
// plaintext and the file cases share one temporary folder, both built on first use. Each case
// prepares its input before its timing loop, so set-up stays out of the figures. Rates count plain
// bytes in both directions, which keeps them comparable.
constexpr std::size_t kStreamBytes = 64u << 20;
constexpr std::size_t kFileBytes = 256u << 20;
const std::string kPassword = "bench pw";

// A linear congruential generator modulo 2^32 with a fixed seed, so each call yields the same
// sequence. Only the top byte is taken, because the low bits repeat quickly: the lowest one merely
// alternates.
std::string patternBytes(std::size_t n)
{
    std::string s(n, '\0');
    std::uint32_t x = 0x12345678;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TMemoryStream& plainStream()
{
    static TMemoryStream stream(patternBytes(kStreamBytes));
    return stream;
}

void runStream(benchmark::State& state, bool encrypt)
{
    // The result is dereferenced unchecked, so the ranges registered below must stay within the
    // valid method indexes.
    const TMethod method = *method_of_index(static_cast<int>(state.range(0)));
    const auto cipher = create_cipher(method, kPassword);
    TMemoryStream& plain = plainStream();
    TMemoryStream encrypted;
    encrypted.Reserve(kStreamBytes + 16);
    plain.SetPosition(0);
    cipher->EncryptStream(plain, encrypted);

    TStream& in = encrypt ? static_cast<TStream&>(plain) : encrypted;
    TMemoryStream out;
    out.Reserve(kStreamBytes + 16);
    for (auto _ : state) {
        // The streams are reused, and the encryption above has already used the shared plain
        // stream. Rewinding makes each pass read the whole input and overwrite the same output.
        in.SetPosition(0);
        out.SetPosition(0);
        encrypt ? cipher->EncryptStream(in, out) : cipher->DecryptStream(in, out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kStreamBytes));
    state.SetLabel(std::string(entry_of(method).name));
}

void BM_EncryptStream(benchmark::State& state)
{
    runStream(state, true);
}
void BM_DecryptStream(benchmark::State& state)
{
    runStream(state, false);
}

// A folder with the 256 MiB input, made on first use and removed at exit.
class BenchFolder {
public:
    BenchFolder()
    {
        path_ = std::filesystem::temp_directory_path() / ("sealwick-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::ofstream out(input(), std::ios::binary);
        const std::string chunk = patternBytes(1u << 20);
        // 256 writes of the same 1 MiB chunk, so the content repeats every MiB.
        for (std::size_t i = 0; i < kFileBytes / chunk.size(); ++i)
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    ~BenchFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string input() const { return (path_ / "input.bin").string(); }

private:
    std::filesystem::path path_;
};

BenchFolder& benchFolder()
{
    static BenchFolder folder;
    return folder;
}

void BM_LockFile(benchmark::State& state)
{
    const TMethod method = *method_of_index(static_cast<int>(state.range(0)));
    const std::string input = benchFolder().input();
    for (auto _ : state)
        lock_file(kPassword, input, method);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    state.SetLabel(std::string(entry_of(method).name));
}

void BM_UnlockFile(benchmark::State& state)
{
    const TMethod method = *method_of_index(static_cast<int>(state.range(0)));
    const std::string input = benchFolder().input();
    // Locked once, untimed, with the method under test; the loop then reads this same locked file
    // on each pass, so it must outlast unlock_file.
    lock_file(kPassword, input, method);
    for (auto _ : state)
        unlock_file(kPassword, input + ".locked", method);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    state.SetLabel(std::string(entry_of(method).name));
}

}  // namespace

// DenseRange includes both ends. Wall time is used because large runs are split across threads,
// whose work the calling thread's CPU time would miss.
BENCHMARK(BM_EncryptStream)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptStream)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LockFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UnlockFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
