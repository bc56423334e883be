/*
 * Wraps parts of words in colour tags and capitalises sentences. While colouring, a sentence is
 * held as a run of pieces, each either text or an inserted tag; searches look at the text pieces
 * alone, so a word such as "color" cannot match inside a tag. The pieces are joined into one
 * string at the end.
 */
#include "content/colour_markup.h"

#include "content/asset_text.h"
#include "platform/core/log.h"

namespace pl {

namespace {

// Text split into searchable text and inserted tags.
struct Piece {
    std::string text;
    bool tag = false;
};
using Pieces = std::vector<Piece>;

void appendText(Pieces& out, const std::string& text) {
    if (text.empty()) return;
    // Neighbouring text is merged into one piece, so a later search still finds a word that spans
    // the seam left by an earlier replacement.
    if (!out.empty() && !out.back().tag)
        out.back().text += text;
    else
        out.push_back({text, false});
}

void appendAll(Pieces& out, const Pieces& more) {
    for (auto& p : more) {
        if (p.tag)
            out.push_back(p);
        else
            appendText(out, p.text);
    }
}

// Every occurrence of `from` in the text pieces becomes `to`.
Pieces replaceInText(const Pieces& in, const std::string& from, const Pieces& to) {
    // `from` must not be empty, or the search would not advance; colourWords() skips empty parts
    // before calling. Inserted pieces are not searched again in the same pass.
    Pieces out;
    for (auto& piece : in) {
        if (piece.tag) {
            out.push_back(piece);
            continue;
        }
        size_t start = 0, hit;
        while ((hit = piece.text.find(from, start)) != std::string::npos) {
            appendText(out, piece.text.substr(start, hit - start));
            appendAll(out, to);
            start = hit + from.size();
        }
        appendText(out, piece.text.substr(start));
    }
    return out;
}

std::string join(const Pieces& pieces) {
    std::string s;
    for (auto& p : pieces) s += p.text;
    return s;
}

}  // namespace

std::string colourWords(const std::string& sentence, const std::vector<std::string>& wordParts,
                        const std::vector<std::string>& colourParts, Color stepColour) {
    const Piece open{colorOpenTag(stepColour), true};
    const Piece close{std::string(kColorCloseTag), true};
    Pieces result{{sentence, false}};
    for (auto& word : wordParts) {
        if (word.empty()) continue;
        // The replacement for the word is built first and then put into the sentence. For "a cat"
        // with word "cat" and colour part "c", the result is "a ", open tag, "c", close tag, "at".
        Pieces coloured{{word, false}};
        for (auto& part : colourParts) {
            if (part.empty()) continue;
            coloured = replaceInText(coloured, part, Pieces{open, {part, false}, close});
        }
        result = replaceInText(result, word, coloured);
    }
    return join(result);
}

std::string capitaliseSentence(std::string sentence, const std::string& assetName) {
    size_t at = 0;
    if (!sentence.empty() && sentence.front() == '<') {
        auto close = sentence.find('>');
        if (close == std::string::npos) return sentence;
        // Tested before `at` is set, because nothing follows the tag that could be capitalised.
        if (close + 1 >= sentence.size()) {
            Log::error("sentence of \"" + assetName + "\" is only a leading tag");
            return sentence;
        }
        at = close + 1;
    }
    // Other characters, such as digits, capitals or a second tag's "<", leave the sentence as it
    // is.
    if (at < sentence.size() && sentence[at] >= 'a' && sentence[at] <= 'z')
        sentence[at] = static_cast<char>(sentence[at] - 'a' + 'A');
    return sentence;
}

}  // namespace pl
