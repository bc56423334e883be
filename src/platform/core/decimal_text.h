#pragma once
// Floats as the shortest decimal text that reads back as the same float, and that text read
// back (nothing but the number: no spaces, no sign "+", no hex; finite only).
#include <optional>
#include <string>

namespace pl {

std::string floatText(float value);
std::optional<float> parseFloatText(const std::string& text);

}  // namespace pl
