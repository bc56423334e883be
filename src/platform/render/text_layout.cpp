/*
 * Lays out and paints text in one pass each: coloured runs are cut into words, the words are
 * packed into lines by their measured widths, and each piece is then drawn in white and blended in
 * its own colour into a cleared RGBA buffer. A piece is a stretch of one colour inside a word, so
 * a colour change in mid-word never allows a line break. Measuring and drawing must use the same
 * font, which comes from a store that lives for the whole program and keeps one open font per
 * pixel size.
 */
#include "platform/render/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/core/log.h"
#include "platform/ui/rich_text.h"

namespace pl {

namespace {

// Andika is drawn for beginning readers (a single-storey a, a g with a tail); DejaVu stands in
// on a machine without it.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

struct Fonts {
    std::map<int, TTF_Font*> bySize;
    std::string path;  // the font file every size is opened from
    // Set on the first failure and not cleared: sizes still to be opened then give nullptr without
    // another error line, while sizes already open keep working.
    bool failed = false;
    ~Fonts() {
        for (auto& [s, f] : bySize) TTF_CloseFont(f);
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

struct Piece {
    std::string text;
    Color color;
    // Pixels from the left edge of the line; the alignment is added only when the piece is drawn.
    float x = 0;
    int width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
};

// Width in pixels; text that is empty or cannot be measured takes no room.
int measure(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Words (pieces of one or more colours) and the breaks between them.
struct Word {
    std::vector<TextRun> parts;
    bool newlineBefore = false;
};

// Several spaces in a row open only one new word, because a space after an empty word does
// nothing. A newline opens a word every time, so "a\n\nb" gives "a", an empty word and "b", the
// last two with newlineBefore. Going byte by byte is fine for UTF-8, as no byte of a longer
// character equals a space or a newline.
std::vector<Word> splitWords(const std::vector<TextRun>& runs) {
    std::vector<Word> words(1);
    auto addChar = [&](char c, Color col) {
        auto& parts = words.back().parts;
        if (parts.empty() || !(parts.back().color == col)) parts.push_back({"", col});
        parts.back().text.push_back(c);
    };
    for (const auto& run : runs) {
        for (char c : run.text) {
            if (c == ' ') {
                if (!words.back().parts.empty()) words.emplace_back();
            } else if (c == '\n') {
                words.emplace_back();
                words.back().newlineBefore = true;
            } else {
                addChar(c, run.color);
            }
        }
    }
    return words;
}

// Source-over blending on colours that are not premultiplied, hence the division by outA. White at
// coverage 128 over opaque black gives outA 255 and 255 * 128 / 255 = 128 per channel; over an
// empty pixel it keeps full white with alpha 128.
void blendCoverage(TextImage& img, const SDL_Surface* s, int ox, int oy, Color c) {
    // Blended glyph surfaces are ARGB8888 with the coverage in alpha.
    const std::uint8_t cr = toByte(c.r), cg = toByte(c.g), cb = toByte(c.b);
    const int ca = toByte(c.a);
    for (int y = 0; y < s->h; ++y) {
        const int ty = oy + y;
        // Outline copies and rounded positions may reach past the image, so rows and columns
        // outside it are dropped.
        if (ty < 0 || ty >= img.height) continue;
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int tx = ox + x;
            if (tx < 0 || tx >= img.width) continue;
            const int a = static_cast<int>((src[x] >> 24) & 0xFF) * ca / 255;
            if (a == 0) continue;
            std::uint8_t* d = &img.rgba[(static_cast<size_t>(ty) * img.width + tx) * 4];
            const int da = d[3];
            const int outA = a + da * (255 - a) / 255;
            if (outA == 0) continue;
            auto mix = [&](std::uint8_t sc, std::uint8_t dc) {
                return static_cast<std::uint8_t>((sc * a + dc * da * (255 - a) / 255) / outA);
            };
            d[0] = mix(cr, d[0]);
            d[1] = mix(cg, d[1]);
            d[2] = mix(cb, d[2]);
            d[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace

TTF_Font* fontOfSize(int pixelSize) {
    Fonts& f = fonts();
    pixelSize = std::clamp(pixelSize, 1, 1000);
    if (auto it = f.bySize.find(pixelSize); it != f.bySize.end()) return it->second;
    if (f.failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        f.failed = true;
        Log::error(std::string("text engine not available: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = nullptr;
    // The file is settled on the first open and then kept for all sizes. A font opened while
    // trying the candidates is used directly; if none opens, the first candidate is tried once
    // more so that the error line can name it.
    if (f.path.empty()) {
        // An empty variable counts as unset. A set one replaces the candidates, with no fallback
        // to them.
        if (const char* p = std::getenv("PAGELENS_FONT"); p && *p) {
            f.path = p;
        } else {
            for (const char* candidate : kFontFiles) {
                if ((font = TTF_OpenFont(candidate, pixelSize))) {
                    f.path = candidate;
                    break;
                }
            }
            if (!font) f.path = kFontFiles[0];
        }
    }
    if (!font) font = TTF_OpenFont(f.path.c_str(), pixelSize);
    if (!font) {
        f.failed = true;
        Log::error("font not readable: " + f.path);
        return nullptr;
    }
    f.bySize[pixelSize] = font;
    return font;
}

// Returning false leaves out untouched. Text of spaces alone still returns true, with a blank
// image.
bool layoutText(const UIText& text, const UIOutline* outline, float scale, float rectW, float rectH, TextImage& out) {
    if (text.text.empty()) return false;
    const int px = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    TTF_Font* font = fontOfSize(px);
    if (!font) return false;
    const auto words = splitWords(parseRichText(text.text, text.color, text.richText));
    const int space = measure(font, " ");

    std::vector<Line> lines(1);
    for (const auto& w : words) {
        // Comes before the test for empty words, since an empty word may stand for a blank line.
        if (w.newlineBefore) lines.emplace_back();
        if (w.parts.empty()) continue;
        int ww = 0;
        for (const auto& p : w.parts) ww += measure(font, p.text);
        Line* line = &lines.back();
        const float gap = line->pieces.empty() ? 0.0f : static_cast<float>(space);
        // Half a pixel of tolerance absorbs rounding: with rectW 100, a line of 60, a space of 5
        // and a word of 35 fit, a word of 36 wraps. A word too wide for the rectangle stays whole
        // on its own line.
        if (!line->pieces.empty() && line->width + gap + ww > rectW + 0.5f) {
            lines.emplace_back();
            // Fetched again because growing the vector can move the lines.
            line = &lines.back();
        }
        float x = line->width + (line->pieces.empty() ? 0.0f : static_cast<float>(space));
        for (const auto& p : w.parts) {
            const int pw = measure(font, p.text);
            line->pieces.push_back({p.text, p.color, x, pw});
            x += pw;
        }
        line->width = x;
    }

    // Alignment values run row by row, three to a row: 5 gives column 2 and row 1, so right and
    // middle.
    const int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    const float hFrac = col * 0.5f, vFrac = row * 0.5f;
    // linePitch is in unscaled units; the font's own line skip already belongs to the scaled size.
    const float lineH = text.linePitch > 0 ? text.linePitch * scale : TTF_FontLineSkip(font) * text.lineSpacing;
    const float blockH = lineH * (lines.size() - 1) + TTF_FontHeight(font);
    float maxW = 0;
    for (const auto& l : lines) maxW = std::max(maxW, l.width);
    // Margin on every side for the outline copies. It is rounded up, so the rounded offsets below
    // never exceed it.
    int pad = 0;
    Vec2 d{};
    if (outline) {
        d = {std::fabs(outline->effectDistance.x) * scale, std::fabs(outline->effectDistance.y) * scale};
        pad = static_cast<int>(std::ceil(std::max(d.x, d.y)));
    }
    // Text larger than the rectangle enlarges the image instead of being cut. Centred text 140
    // wide in a rectangle of 100 gets offsetX -20, less the padding.
    const float innerW = std::max(rectW, maxW), innerH = std::max(rectH, blockH);
    out.width = static_cast<int>(std::ceil(innerW)) + 2 * pad;
    out.height = static_cast<int>(std::ceil(innerH)) + 2 * pad;
    out.offsetX = -(innerW - rectW) * hFrac - pad;
    out.offsetY = -(innerH - rectH) * vFrac - pad;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const float top = (innerH - blockH) * vFrac;

    struct Drawn {
        SDL_Surface* s;
        int x, y;
        Color c;
    };
    // Surfaces are kept until all outlines are painted; otherwise the outline of one piece would
    // cover the fill of its neighbour.
    std::vector<Drawn> drawn;
    // Only the alpha of a surface is read, so one white rendering serves both outline and fill.
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lines.size(); ++li) {
        const float lx = (innerW - lines[li].width) * hFrac;
        const float ly = top + lineH * li;
        for (const auto& p : lines[li].pieces) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, p.text.c_str(), white);
            if (!s) continue;
            drawn.push_back(
                {s, pad + static_cast<int>(std::lround(lx + p.x)), pad + static_cast<int>(std::lround(ly)), p.color});
        }
    }
    if (outline) {
        const int dx = static_cast<int>(std::lround(d.x)), dy = static_cast<int>(std::lround(d.y));
        const int offs[4][2] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}};
        for (const auto& g : drawn)
            for (const auto& o : offs) blendCoverage(out, g.s, g.x + o[0], g.y + o[1], outline->effectColor);
    }
    for (const auto& g : drawn) {
        blendCoverage(out, g.s, g.x, g.y, g.c);
        SDL_FreeSurface(g.s);
    }
    return true;
}

}  // namespace pl
