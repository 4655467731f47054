/*
 * Gives the command-line tests a short way to run the program, scratch folders, and whole-file
 * reading and writing as raw bytes. The short RunCli fills a TCliRun and hands it to the other
 * RunCli, which starts the child. A read or write that fails throws, so a test stops at the cause.
 */
#include "CliRunner.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/FileQueries.h"

TCliResult RunCli(std::vector<std::string> args, std::string input)
{
    return RunCli(TCliRun{std::move(args), std::move(input), {{"SW_PASSWORD", "secret"}}, false});
}

TTempDir::TTempDir(const std::filesystem::path& parent)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = parent / ("sealwick-cli-test-" + std::to_string(random() % 1000000000));
        // A name already taken gives false and the next number is tried; other errors throw.
        if (std::filesystem::create_directory(path)) {
            path_ = path;
            return;
        }
    }
    throw std::runtime_error("cannot make a test folder");
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    // A destructor must not throw, hence the error_code form.
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(sealwick::PathOfUtf8(path), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(sealwick::PathOfUtf8(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(sealwick::PathOfUtf8(path));
}

std::string SampleBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // The values start 7, 138, 18 and repeat after 251 bytes, so 8-byte blocks repeat only after
    // 251 blocks.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}
