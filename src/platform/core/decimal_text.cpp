/*
 * Converts floats to short decimal text and back, with one pair of functions for the web build and
 * one for the others. Both parsers refuse empty text, leftovers after the number and values that
 * are not finite.
 */
#include "platform/core/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pl {

// The web build's standard library has no floating-point to_chars/from_chars: there the
// shortest %g that reads back the same float is taken, and strtof reads what from_chars would.
#if defined(__EMSCRIPTEN__)

std::string floatText(float value) {
    char buf[32];
    // Nine significant digits are enough for any float to read back unchanged; 0.1f already stops
    // at one digit, as "0.1".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::optional<float> parseFloatText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtof would also take leading spaces, hex, "inf" and "nan"; this filter keeps them out.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+'))
            return std::nullopt;
    // Only a leading plus is refused, so "1e+05" still parses.
    if (text[0] == '+') return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

#else

std::string floatText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the string is built from the range.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::optional<float> parseFloatText(const std::string& text) {
    float v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    // from_chars accepts "inf" and "nan", hence the finite check; "1.5x" fails because ptr stops
    // before the x.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

#endif

}  // namespace pl
