// Opening, changing the password of, exporting and saving safes of 10,000 to
// 100,000 items: each should grow linearly with the number of items. The
// window's save (through the lock, merging when the file changed) against the
// plain save. Showing one item should cost little more than reading the
// file's bytes (BM_ReadFile), far less than loading the INI copy
// (BM_LoadIni); one section's lookup, write and erase the same in any size
// of safe.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Operations.h"
#include "platform/Stream.h"
#include "safe/IniFile.h"
#include "safe/SafeExport.h"
#include "safe/SafeFile.h"
#include "safe/SharedSafe.h"

using namespace sealwick;

namespace {

constexpr TMethod kMethod = TMethod::Rijndael;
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

// The file's bytes read into memory, as the INI copy reads them: what
// showing one item cannot go below.
void BM_ReadFile(benchmark::State& state)
{
    const std::string& path = safeOf(state.range(0));
    for (auto _ : state) {
        TFileStream in(path, TFileMode::OpenRead);
        std::string bytes(static_cast<std::size_t>(in.Size()), '\0');
        benchmark::DoNotOptimize(in.Read(bytes.data(), bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(state.range(0));
}

// What `safe show` does: the file read, one item's value found by its
// encrypted name in the text; the other names are never decrypted, nor
// the INI copy built.
void BM_OpenAndShowOne(benchmark::State& state)
{
    const std::string& path = safeOf(state.range(0));
    const std::string name = itemName(state.range(0) / 2);
    for (auto _ : state) {
        std::optional<TSafeFile> safe;
        TSafeFile::Open(path, kMethod, kPassword, safe, {}, nullptr, TSafeFile::NameDecryption::LookedUpInText);
        benchmark::DoNotOptimize(safe->Show(name));
    }
    state.SetComplexityN(state.range(0));
}

// KeePass XML of every item (the UUIDs from the system's random source).
void BM_Export(benchmark::State& state)
{
    const TSafeFile safe = openSafe(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportSafe(safe));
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

// A save as the window makes it: the file's lock, a read to see whether
// another program changed it, then the save itself (to compare with BM_Save).
void BM_SaveShared(benchmark::State& state)
{
    std::optional<TSafeFile> safe;
    TSafeFileSeen seen;
    if (OpenShared(safeOf(state.range(0)), kMethod, kPassword, safe, seen) != TSafeFile::OpenResult::Opened)
        throw std::runtime_error("bench safe does not open");
    std::int64_t n = 0;
    for (auto _ : state) {
        safe->Store(itemName(0), std::to_string(++n));
        SaveShared(*safe, seen);
    }
    state.SetComplexityN(state.range(0));
}

// The same save after another program changed one item behind it: both
// copies are read again and merged.
void BM_SaveSharedMerging(benchmark::State& state)
{
    const std::string& path = safeOf(state.range(0));
    std::optional<TSafeFile> safe;
    TSafeFileSeen seen;
    if (OpenShared(path, kMethod, kPassword, safe, seen) != TSafeFile::OpenResult::Opened)
        throw std::runtime_error("bench safe does not open");
    static std::int64_t n = 0;  // never a value the file held before, in any run
    for (auto _ : state) {
        state.PauseTiming();
        {
            TSafeFile other = openSafe(state.range(0));
            other.Store(itemName(1), std::to_string(++n));
            other.Save();
        }
        safe->Store(itemName(0), std::to_string(n));
        state.ResumeTiming();
        if (SaveShared(*safe, seen).outcome != TSharedSaveResult::Outcome::Merged)
            throw std::runtime_error("nothing was merged");
    }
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
BENCHMARK(BM_ReadFile)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_OpenAndShowOne)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Export)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ChangePassword)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Save)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SaveShared)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SaveSharedMerging)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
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
