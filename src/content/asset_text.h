#pragma once
// Text taken from asset names, and the small string edits the content records make on it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pl {

// The part of an asset name after its first "_" (the whole name when it has none).
std::string nameText(std::string_view name);
bool hasNameText(std::string_view name);

std::string replaceAll(std::string text, std::string_view from, std::string_view to);
bool contains(std::string_view text, std::string_view part);
bool endsWith(std::string_view text, std::string_view end);
// ASCII letters only: UTF-8 sequences pass through untouched.
std::string toLower(std::string text);
// Cut at every ","; empty parts kept, spaces kept.
std::vector<std::string> splitParts(const std::string& text);

// Eight upper-case hex digits, red green blue alpha, each channel scaled to 0..255 and rounded.
std::string colorHex(Color c);
std::string colorOpenTag(Color c);
inline constexpr std::string_view kColorCloseTag = "</color>";

// Well-formed colour markup is balanced <color=#XXXXXXXX> ... </color>; anything else starting
// with "<" is a stray tag start. Empty when the text is sound, else what is wrong.
std::string markupProblem(std::string_view text);

}  // namespace pl
