/*
 * Small text helpers for asset names, word lists and colour markup, none of which keeps state.
 * colorOpenTag() and kColorCloseTag produce the markup that markupProblem() accepts, so the tag
 * format has to change in both places together.
 */
#include "content/asset_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pl {

std::string nameText(std::string_view name) {
    // Only the first "_" cuts: "S1U01_red_apple" gives "red_apple", and "S1U01_" gives an empty
    // text, for which hasNameText() is false.
    auto cut = name.find('_');
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

bool hasNameText(std::string_view name) { return !nameText(name).empty(); }

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continues behind the inserted text, so replacing "a" with "aa" ends and does not match
        // its own output.
        pos += to.size();
    }
    return text;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string toLower(std::string text) {
    for (auto& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

std::vector<std::string> splitParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        auto comma = text.find(',', start);
        // The part after the last comma is added before the loop ends, so "a,,b" gives "a", "" and
        // "b", and an empty text gives one empty part.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::string colorHex(Color c) {
    auto channel = [](float v) {
        // Clamping first keeps the channel within two digits and the result within the buffer: 0.5
        // becomes 127.5, rounds to 128 and is written "80".
        long x = std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        return static_cast<unsigned>(x);
    };
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    return buf;
}

std::string colorOpenTag(Color c) { return "<color=#" + colorHex(c) + ">"; }

std::string markupProblem(std::string_view text) {
    int depth = 0;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        auto rest = text.substr(pos);
        if (rest.starts_with(kColorCloseTag)) {
            if (depth == 0) return "a \"</color>\" closes nothing";
            --depth;
            pos += kColorCloseTag.size();
            continue;
        }
        constexpr std::string_view open = "<color=#";
        // The length is tested first so that the index stays inside the text: 8 characters of
        // "<color=#", 8 digits and the ">" make 17.
        bool hex = rest.size() >= open.size() + 9 && rest.starts_with(open) && rest[open.size() + 8] == '>';
        for (size_t i = 0; hex && i < 8; ++i) {
            char ch = rest[open.size() + i];
            // Lower-case digits are refused, matching the upper-case form colorHex() writes.
            hex = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
        }
        if (!hex) return "a stray \"<\" at character " + std::to_string(pos);
        ++depth;
        pos += open.size() + 9;
    }
    if (depth != 0) return "a \"<color\" tag is never closed";
    return {};
}

}  // namespace pl
