#pragma once
// Picture files whose headers claim what their makers want: tests of the readers' checks.
#include <cstdint>
#include <string>

namespace pltest {

// A PNG whose header claims the size, with a token of data after it.
std::string pngClaiming(std::uint32_t w, std::uint32_t h);
// A JPEG start whose frame header claims the size.
std::string jpegClaiming(std::uint16_t w, std::uint16_t h);

}  // namespace pltest
