#pragma once
// Rich text as UI texts show it: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> spans
// (nested spans restore the outer colour); <b>, <i> and their ends are dropped; anything else
// that looks like a tag is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pl {

struct TextRun {
    std::string text;  // UTF-8
    Color color;
};

std::vector<TextRun> parseRichText(std::string_view text, Color base, bool richText);
// "#RRGGBB" or "#RRGGBBAA"; false when malformed.
bool parseHexColor(std::string_view hex, Color& out);

}  // namespace pl
