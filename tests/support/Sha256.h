// SHA-256 (FIPS 180-4) of a byte string, for checking constant tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

std::array<std::uint8_t, 32> sha256(const std::vector<std::uint8_t>& message);
