// Opening, changing the password of and saving safes of 10,000 to 100,000
// items: each should grow linearly with the number of items. One section's
// lookup, write and erase should cost the same in any size of safe.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/Operations.h"
#include "platform/IniFile.h"
#include "safe/SafeFile.h"

namespace {

constexpr int kMethod = kMethodRijndael;
const std::string kPassword = "bench123";

std::string benchFolder()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "sealwick-safe-bench";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

std::string itemName(std::int64_t i)
{
    return "account " + std::to_string(i);
}

// A saved safe of `items` items, written once per size.
const std::string& safeOf(std::int64_t items)
{
    static std::map<std::int64_t, std::string> paths;
    auto& path = paths[items];
    if (path.empty()) {
        path = benchFolder() + "/safe" + std::to_string(items) + ".sfe";
        TSafeFile safe = TSafeFile::Create(path, kMethod, kPassword);
        for (std::int64_t i = 0; i < items; ++i)
            safe.Store(itemName(i), "password value " + std::to_string(i * 7919));
        safe.Save();
    }
    return path;
}

TSafeFile openSafe(std::int64_t items)
{
    std::optional<TSafeFile> safe;
    if (TSafeFile::Open(safeOf(items), kMethod, kPassword, safe) != TSafeFile::OpenResult::Opened)
        throw std::runtime_error("bench safe does not open");
    return std::move(*safe);
}

void BM_Open(benchmark::State& state)
{
    safeOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(openSafe(state.range(0)));
    state.SetComplexityN(state.range(0));
}

// The INI part of opening: reading and indexing the file, no decryption.
void BM_LoadIni(benchmark::State& state)
{
    const std::string& path = safeOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TMemIniFile(path));
    state.SetComplexityN(state.range(0));
}

void BM_ChangePassword(benchmark::State& state)
{
    TSafeFile safe = openSafe(state.range(0));
    bool flip = false;
    for (auto _ : state) {
        safe.ChangePassword(flip ? kPassword : "other12");
        flip = !flip;
    }
    state.SetComplexityN(state.range(0));
}

void BM_Save(benchmark::State& state)
{
    const TSafeFile safe = openSafe(state.range(0));
    for (auto _ : state)
        safe.Save();
    state.SetComplexityN(state.range(0));
}

// Read, write, erase and append one section of a copy of `range(0)` sections.
void BM_IniOneSection(benchmark::State& state)
{
    TMemIniFile ini = TMemIniFile::Empty("unused.ini");
    for (std::int64_t i = 0; i < state.range(0); ++i)
        ini.WriteString("section " + std::to_string(i), "value", "v");
    const std::string middle = "section " + std::to_string(state.range(0) / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.ReadString(middle, "value"));
        ini.WriteString(middle, "value", "w");
        ini.EraseSection(middle);
        ini.WriteString(middle, "value", "v");
    }
}

}  // namespace

BENCHMARK(BM_Open)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LoadIni)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ChangePassword)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Save)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_IniOneSection)->Arg(10)->Arg(1000)->Arg(100000)->Arg(1000000);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}
