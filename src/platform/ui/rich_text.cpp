/*
 * Turns text with colour tags into runs of one colour each, using a stack of open colours whose
 * top applies to the text being read. Bold and italic tags are removed without effect, while
 * unrecognised tags stay in the text as written.
 */
#include "platform/ui/rich_text.h"

namespace pl {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Joins neighbours of equal colour, so a removed tag does not split a run.
void append(std::vector<TextRun>& runs, std::string_view text, Color c) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == c)
        runs.back().text.append(text);
    else
        runs.push_back({std::string(text), c});
}

}  // namespace

bool parseHexColor(std::string_view hex, Color& out) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
    float ch[4] = {0, 0, 0, 1};
    // Two digits per channel: #ff8000 gives 1, about 0.502 and 0, with alpha left at 1. out is
    // written only once all digits have parsed.
    for (size_t i = 1, k = 0; i < hex.size(); i += 2, ++k) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::vector<TextRun> parseRichText(std::string_view text, Color base, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        append(runs, text, base);
        return runs;
    }
    std::vector<Color> stack{base};
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i);
        // Without a closing bracket no tag can follow, so the rest is plain text.
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        Color c;
        if (tag.substr(0, 6) == "color=" && parseHexColor(tag.substr(6), c)) {
            append(runs, text.substr(start, i - start), stack.back());
            stack.push_back(c);
        } else if (tag == "/color") {
            append(runs, text.substr(start, i - start), stack.back());
            // The base colour at the bottom is never popped, so a surplus closing tag is harmless.
            if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
            append(runs, text.substr(start, i - start), stack.back());
        } else {
            known = false;
        }
        if (known) {
            start = close + 1;
            i = close + 1;
        } else {
            // Steps one character, not past the bracket: in "<<b>" the first < stays as text and
            // the <b> after it is still recognised.
            ++i;
        }
    }
    append(runs, text.substr(start), stack.back());
    return runs;
}

}  // namespace pl
