// Helpers for tests that touch files: a fresh folder per test, another
// current folder for a while, whole-file reads and writes, and a disk that
// fails on request.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileFaults.h"

using namespace sealwick;

// The names of the entries of folder `path`, sorted.
inline std::vector<std::string> sorted_entries(const std::filesystem::path& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object dies. Others may enter it (mode 0755),
// so a test can hand it to a user who is not its owner, and a test may take
// the owner's rights away: they come back before the folder is removed.
class TestFolder {
public:
    TestFolder()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("sealwick-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The full name of `name` inside the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // The names of the folder's entries, sorted.
    std::vector<std::string> entries() const { return sorted_entries(path_); }

private:
    std::filesystem::path path_;
};

// The current folder for the life of the object (and of the children
// started meanwhile).
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(old_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path old_;
};

inline void write_file(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Installs a fault hook for the life of the object; `failing` and
// `fullAfter` make the usual ones.
class DiskFaults {
public:
    explicit DiskFaults(TFileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
    ~DiskFaults() { SetFileFaultHook({}); }
    DiskFaults(const DiskFaults&) = delete;
    DiskFaults& operator=(const DiskFaults&) = delete;

    // Every operation `op` fails with `error`.
    static TFileFaultHook failing(TFileOp op, int error)
    {
        return [op, error](TFileOp asked, std::size_t, std::size_t*) { return asked == op ? error : 0; };
    }

    // Writes go through until `budget` bytes in total were written; then
    // the disk is full (the write that crosses the limit is cut short).
    static TFileFaultHook fullAfter(std::size_t budget)
    {
        return [budget, used = std::size_t{0}](TFileOp op, std::size_t requested, std::size_t* allowed) mutable {
            if (op != TFileOp::Write)
                return 0;
            const std::size_t left = budget - used;
            *allowed = std::min(requested, left);
            used += *allowed;
            return 0;
        };
    }
};
