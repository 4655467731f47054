// Hex text to bytes and back, for known-answer tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> from_hex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

template <class Bytes>
std::string to_hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The first N bytes of the hex text as a fixed-size array (key or block).
template <class Array>
Array array_from_hex(const std::string& hex)
{
    Array out{};
    const auto bytes = from_hex(hex);
    for (std::size_t i = 0; i < out.size() && i < bytes.size(); ++i)
        out[i] = bytes[i];
    return out;
}
