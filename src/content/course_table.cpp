/*
 * Turns a course between three CSV tables and a CourseSource in memory, and rebuilds a
 * CourseSource from the JSON records and media files of a pack. Reading goes from file bytes
 * through a UTF-8 or Windows-1252 check to parsed rows, and from there to checked units, steps and
 * shell entries; writing lays the same columns out again. The sentence functions translate between
 * what an author types and the bracket markers used in asset names. Failures on the reading side
 * are appended to a caller's list of problems, and success means that the list did not grow during
 * the call.
 */
#include "content/course_table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/asset_paths.h"
#include "content/asset_text.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "content/pack_layout.h"

namespace pl {

namespace fs = std::filesystem;
using json = nlohmann::json;

// ---- CSV ----

namespace {
// A cell a spreadsheet would evaluate as a formula ("=HYPERLINK(...)", "+1", "-w", "@x").
bool formulaLike(const std::string& c) {
    // Tab and carriage return count too, so formatCsv puts an apostrophe before such a cell as it
    // does for "=1+1". An empty cell is never formula-like.
    return !c.empty() && (c[0] == '=' || c[0] == '+' || c[0] == '-' || c[0] == '@' || c[0] == '\t' || c[0] == '\r');
}
}  // namespace

// One pass over the bytes with two states, inside and outside a quoted cell. The table is filled
// only after the whole text has parsed, so a false return leaves it as it was and sets the error.
bool parseCsv(const std::string& text, CsvTable& table, std::string& error) {
    // Starts with one empty row so that rows.back() is valid from the first character on.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    // cellStarted tells a cell written as "" from no cell at all, since both leave the text empty.
    // Without it, a file ending in "" and no line break could lose that last cell.
    bool quoted = false, cellStarted = false;
    size_t line = 1;
    auto endCell = [&] {
        rows.back().push_back(cell);
        cell.clear();
        cellStarted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            // A doubled quote inside a quoted cell stands for one quote, so this test must come
            // before the one for a closing quote: "a ""b""" gives a "b".
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // Line breaks and commas inside quotes are cell text, and only the line count
                // notices the break.
                if (ch == '\n') ++line;
                cell += ch;
            }
            continue;
        }
        // A quote opens a quoted cell only at the very start of the cell. In 5"x7 it is an
        // ordinary character and is kept.
        if (ch == '"' && !cellStarted && cell.empty()) {
            quoted = cellStarted = true;
        } else if (ch == ',') {
            endCell();
        } else if (ch == '\n' || ch == '\r') {
            // CR LF is one row end. The LF is skipped here, or each Windows line would be followed
            // by an empty row.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endCell();
            rows.emplace_back();
            ++line;
        } else {
            cell += ch;
            cellStarted = true;
        }
    }
    if (quoted) {
        error = "a quoted cell is never closed (from line " + std::to_string(line) + ")";
        return false;
    }
    // The last row may lack a line break. For "a,b" this adds b, and for "a," it adds the empty
    // cell after the comma; after a final line break the new row is empty and nothing is added.
    if (cellStarted || !cell.empty() || !rows.back().empty()) endCell();
    // Blank lines (a spreadsheet's trailing ones) are no rows.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const auto& r) { return r.empty() || (r.size() == 1 && r[0].empty()); }),
               rows.end());
    // Reached by an empty file and by one holding just blank lines, so the rows.front() below has
    // a row to read.
    if (rows.empty()) {
        error = "no header row";
        return false;
    }
    table.header = rows.front();
    // The mark sits in front of the first column name, and Row::cell would not find that column if
    // it stayed.
    if (!table.header.empty() && table.header[0].starts_with("\xEF\xBB\xBF")) table.header[0].erase(0, 3);  // a BOM
    table.rows.assign(rows.begin() + 1, rows.end());
    // Takes off the apostrophe formatCsv puts before formula-like cells: '-5 becomes -5. An
    // apostrophe before other text stays, so 'tis is unchanged. Header cells are not touched.
    for (auto& r : table.rows)
        for (auto& c : r)
            if (c.size() > 1 && c[0] == '\'' && formulaLike(c.substr(1))) c.erase(0, 1);
    return true;
}

// Ends each row with a bare LF, the last one too. Cells are quoted when they hold a comma, quote
// or line break, so that parseCsv takes them as one cell again.
std::string formatCsv(const CsvTable& table) {
    std::string out;
    // Header names skip the apostrophe, since parseCsv removes it from data rows alone and the
    // name would no longer match.
    auto row = [&](const std::vector<std::string>& cells, bool header) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            // Spreadsheets show a leading apostrophe's cell as the text after it.
            const std::string c = !header && formulaLike(cells[i]) ? "'" + cells[i] : cells[i];
            if (c.find_first_of(",\"\n\r") == std::string::npos) {
                out += c;
                continue;
            }
            out += '"';
            // The inner quotes are doubled before the outer ones go on: say "hi" is written as
            // "say ""hi""".
            out += replaceAll(c, "\"", "\"\"");
            out += '"';
        }
        out += '\n';
    };
    row(table.header, true);
    for (auto& r : table.rows) row(r, false);
    return out;
}

// ---- Sentences ----

std::string markedText(const std::string& sentence) {
    // Works on a trimmed copy, because a trailing space or line break would hide the full stop
    // from the next test. The "cat" is *red*. comes out as The [[cat]] is [cs]red[ce].
    std::string s = sentence;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // One full stop goes, so a text ending in "..." keeps two.
    if (!s.empty() && s.back() == '.') s.pop_back();  // the course adds the full stop
    std::string out;
    bool inWord = false, inColour = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        // Straight quotes and stars have the same sign for open and close, so each one flips a
        // flag: the first opens, the second closes, the third opens again.
        if (ch == '"') {
            out += inWord ? "]]" : "[[";
            inWord = !inWord;
        } else if (ch == '*') {
            out += inColour ? "[ce]" : "[cs]";
            inColour = !inColour;
        } else if (ch == '?') {
            // A question mark gets a marker wherever it stands, not just at the end, and
            // sentenceOf turns it back.
            out += "[;]";
        } else if (ch == '\r') {
        } else if (ch == '\n') {
            out += "[n]";
        } else if (s.compare(i, 3, "\xE2\x80\x9C") == 0 || s.compare(i, 3, "\xE2\x80\x9D") == 0) {  // curly quotes
            // Opening and closing curly quotes share one marker; sentenceOf tells them apart by
            // their order.
            out += "[']";
            // The quote is three bytes long; two are skipped here and the loop's own step takes
            // the third.
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

// The way back from markedText: each marker is replaced by its sign and the final full stop is
// restored. A single bracket that starts no known marker is copied as it is.
std::string sentenceOf(const std::string& marked) {
    std::string out;
    bool openQuote = true;
    for (size_t i = 0; i < marked.size();) {
        // Compares at the current position without reading past the end; near the end compare sees
        // a shorter piece, which does not match.
        auto at = [&](const char* m) { return marked.compare(i, std::char_traits<char>::length(m), m) == 0; };
        if (at("[[") || at("]]")) {
            out += '"';
            i += 2;
        } else if (at("[cs]") || at("[ce]")) {
            out += '*';
            i += 4;
        } else if (at("[;]")) {
            out += '?';
            i += 3;
        } else if (at("[n]")) {
            out += '\n';
            i += 3;
        } else if (at("[']")) {
            // The marker does not say which side it is, so the first becomes the opening curly
            // quote, the next the closing one, and so on by turns.
            out += openQuote ? "\xE2\x80\x9C" : "\xE2\x80\x9D";
            openQuote = !openQuote;
            i += 3;
        } else {
            out += marked[i++];
        }
    }
    // Tested on the rebuilt text, where [;] is already a question mark. "Is it red[;]" ends as "Is
    // it red?" and "It is red" as "It is red."; an empty text stays empty.
    const bool closed = out.ends_with("!") || out.ends_with("?") || out.ends_with("\xE2\x80\x9D");
    if (!out.empty() && !closed) out += '.';
    return out;
}

std::string catalogueText(const std::string& sentence) {
    std::string s = sentence;
    // Stars are dropped rather than marked here, and quotes and line breaks stay as typed: *Red*
    // cat? becomes Red cat[;].
    s.erase(std::remove(s.begin(), s.end(), '*'), s.end());
    if (!s.empty() && s.back() == '.') s.pop_back();
    return replaceAll(s, "?", "[;]");
}

// ---- Tables ----

namespace {

// A view of one data row together with its header. Both are references, so the table must outlive
// the Row and must not change meanwhile.
struct Row {
    const CsvTable& table;
    const std::vector<std::string>& cells;
    std::string cell(const std::string& column) const {
        // Looks the column up by name, so authors may order columns freely. A missing column and a
        // row too short to reach it both read as empty; if a name occurs twice, the first one
        // counts.
        for (size_t i = 0; i < table.header.size() && i < cells.size(); ++i)
            if (table.header[i] == column) return cells[i];
        return {};
    }
};

bool wholeNumber(const std::string& s, int& out) {
    // At most six digits pass, which keeps std::stoi from throwing on overflow. Signs, spaces and
    // decimals are refused, and on failure `out` keeps its value, so a caller's default survives.
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoi(s);
    return true;
}

// A table larger than any course needs is a wrong file (a link to /dev/zero, a log).
constexpr off_t kMaxTableBytes = 16 << 20;
// Numbered columns past this are a typo or an attack, never a course.
constexpr int kMaxColumnNumber = 99;

// Decides for readTable whether the text must be converted, so it has to refuse malformed
// sequences rather than merely look for high bytes.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. Zero
        // means that the byte cannot start a character, as with a continuation byte 0x80 to 0xBF.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked before the following bytes are looked at, so a sequence cut off at
        // the end of the text fails without reading beyond it.
        if (n == 0 || i + n > s.size()) return false;
        // Continuation bytes have the form 10xxxxxx, so their top two bits must equal 2.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        if (n == 2 && c < 0xC2) return false;  // overlong
        if (n == 3) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return false;  // overlong, surrogate
        }
        if (n == 4) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            // For four bytes, 0xF0 with a second byte below 0x90 is overlong, and 0xF4 with 0x90
            // or more, or a higher lead byte, lies past U+10FFFF, the last code point.
            if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90) || c > 0xF4) return false;
        }
        i += n;
    }
    return true;
}

// What a spreadsheet saving "Windows-1252" means by each byte; false at the five it leaves unset.
bool fromWindows1252(const std::string& in, std::string& out, size_t& badAt) {
    // Indexed by the byte minus 0x80; a zero entry marks a byte that has no character.
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    out.clear();
    out.reserve(in.size() + in.size() / 4);
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        // Only 0x80 to 0x9F need the table. Bytes below are ASCII, and from 0xA0 on the byte value
        // is already the code point.
        const char32_t u = c < 0x80 ? c : c < 0xA0 ? high[c - 0x80] : c;
        if (u == 0) {
            badAt = i;
            return false;
        }
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // Two-byte form: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes are enough, since every table value is below 0x10000. 0x80 maps to
            // 0x20AC and is written as E2 82 AC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return true;
}

// Regular files only, never waiting on a pipe or reading a device without end.
bool readTableText(const fs::path& file, std::string& text, std::string& error) {
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so the file type can be
    // tested below; it does not alter reads of a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read";
        return false;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so what is checked is the same file that is read
    // even if the name is replaced in between.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = "is not a regular file";
    if (ok && st.st_size > kMaxTableBytes) {
        error = "is larger than " + std::to_string(kMaxTableBytes >> 20) + " MB, more than any course";
        ok = false;
    }
    text.clear();
    char buffer[65536];
    // Skipped when a check above failed, so that each path still reaches the close. Reads until
    // end of file rather than trusting the size reported earlier.
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte arrived, which is no error; the read is
        // simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot be read";
            ok = false;
        } else if (n == 0) {
            // Tested before appending, so the text never grows beyond the limit.
            break;
        } else if (text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxTableBytes)) {
            error = "is larger than " + std::to_string(kMaxTableBytes >> 20) + " MB, more than any course";  // it grew
            ok = false;
        } else {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// Loads one table in order: raw bytes, text encoding, CSV. The first stage that fails adds one
// problem starting with the bare file name, and the later ones do not run.
bool readTable(const fs::path& file, CsvTable& table, std::vector<std::string>& problems) {
    const std::string name = file.filename().string();
    std::string text, error;
    if (!readTableText(file, text, error)) {
        problems.push_back(name + ": " + error);
        return false;
    }
    // A spreadsheet that saves "CSV" without saying UTF-8 writes Windows-1252.
    if (!validUtf8(text)) {
        std::string converted;
        size_t badAt = 0;
        if (!fromWindows1252(text, converted, badAt)) {
            const size_t line =
                1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(badAt), '\n'));
            problems.push_back(name + ": line " + std::to_string(line) +
                               " is neither UTF-8 nor Windows-1252 text; save the table as UTF-8 CSV");
            return false;
        }
        // From here on the text is UTF-8 whichever way it was saved, as the parser and the marker
        // functions expect.
        text = std::move(converted);
    }
    if (!parseCsv(text, table, error)) {
        problems.push_back(name + ": " + error);
        return false;
    }
    return true;
}

// A header as a problem line shows it: a long one cut short.
std::string shownColumn(const std::string& h) { return Log::quoted(h.size() > 60 ? h.substr(0, 60) + "..." : h); }

// The number of a numbered column ("page12_text": 12 after "page", `rest` "_text"); -1 when the
// header is not numbered after `prefix`, kMaxColumnNumber + 1 when its number is past the largest.
int columnNumber(const std::string& h, std::string_view prefix, std::string_view& rest) {
    // On -1 `rest` is not set. Otherwise it is a view into `h`, so the header string must outlive
    // it.
    if (!h.starts_with(prefix)) return -1;
    size_t i = prefix.size();
    int value = 0;
    for (; i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i)
        value = std::min(kMaxColumnNumber + 1, value * 10 + (h[i] - '0'));
    // No digit followed the prefix, as in "page_text".
    if (i == prefix.size()) return -1;
    rest = std::string_view(h).substr(i);
    return value;
}

// Numbered columns ("page3_text"): the largest number used in the header.
int largestNumber(const CsvTable& t, const std::string& prefix) {
    int most = 0;
    for (auto& h : t.header) {
        std::string_view rest;
        const int n = columnNumber(h, prefix, rest);
        // Numbers past the limit are left out, so "page5000" cannot make unitFrom loop that far;
        // unknownColumns reports it. With page1, page2_text and page12_clip the answer is 12, and
        // without a numbered column it is 0.
        if (n >= 0 && n <= kMaxColumnNumber && (rest.empty() || rest[0] == '_')) most = std::max(most, n);
    }
    return most;
}

// The order matters to writeCourse, which uses this list as its header and fills each row's cells
// by position. A column added here needs its cell at the same place there.
const std::vector<std::string> kUnitColumns{"step",
                                            "unit",
                                            "card",
                                            "camera_card",
                                            "camera_picture",
                                            "camera_thumb",
                                            "camera_character",
                                            "camera_flip",
                                            "colouring",
                                            "colouring_coloured",
                                            "model",
                                            "chant"};
// writeCourse fills the step rows by position as well, so this order and the cells there must
// change together.
const std::vector<std::string> kStepColumns{"step", "colour", "character", "character_type", "camera_music", "button"};
// Same order as the three cells writeCourse puts in a shell row.
const std::vector<std::string> kShellColumns{"asset", "file", "text"};

// The endings that may follow each numbered prefix; "" is the bare column such as page3. unitFrom
// reads these names and writeCourse writes them, so a new ending has to be added in all three
// places.
const struct {
    const char* prefix;
    std::vector<std::string_view> endings;
} kNumberedColumns[] = {{"page", {"", "_text", "_clip"}},
                        {"speak", {"", "_word", "_colour", "_picture", "_clip"}},
                        {"word", {"", "_picture", "_written", "_clip"}}};

// Reports every header that is neither in `fixed` nor, when `numbered` is set, a known numbered
// one. Reading goes on afterwards, so an author sees the problems of the rows in the same run.
void unknownColumns(const std::string& file, const CsvTable& t, const std::vector<std::string>& fixed, bool numbered,
                    std::vector<std::string>& problems) {
    for (auto& h : t.header) {
        if (std::find(fixed.begin(), fixed.end(), h) != fixed.end()) continue;
        bool known = false;
        for (auto& c : kNumberedColumns) {
            std::string_view rest;
            const int n = numbered ? columnNumber(h, c.prefix, rest) : -1;
            // The ending must match in full: "page3_text" is known, while "page3_txt" falls
            // through and is reported as unknown.
            if (n < 0 || std::find(c.endings.begin(), c.endings.end(), rest) == c.endings.end()) continue;
            if (n > kMaxColumnNumber)
                problems.push_back(file + ": column " + shownColumn(h) + " is numbered past " +
                                   std::to_string(kMaxColumnNumber));
            // Set for a number past the limit too, so "page100_text" gets one problem and is not
            // called unknown as well.
            known = true;
        }
        if (!known) problems.push_back(file + ": unknown column " + shownColumn(h));
    }
}

// Collects a row's cells without judging them; step and unit are left to readCourse. The three
// counts are the largest numbers found in the header, so a row is searched over the whole table's
// width.
UnitSource unitFrom(const Row& r, int pages, int speaks, int words) {
    UnitSource u;
    u.card = r.cell("card");
    u.cameraCard = r.cell("camera_card");
    u.cameraPicture = r.cell("camera_picture");
    u.cameraThumb = r.cell("camera_thumb");
    u.cameraCharacter = r.cell("camera_character");
    // yes, true and 1 in any case mean a flip; all other texts, and an empty cell, mean none.
    const std::string flip = toLower(r.cell("camera_flip"));
    u.cameraFlip = flip == "yes" || flip == "true" || flip == "1";
    u.colouring = r.cell("colouring");
    u.colouringColoured = r.cell("colouring_coloured");
    u.model = r.cell("model");
    u.chant = r.cell("chant");
    for (int i = 1; i <= pages; ++i) {
        const std::string p = "page" + std::to_string(i);
        ReadingPageSource page{r.cell(p), r.cell(p + "_text"), r.cell(p + "_clip")};
        // A page needs a picture or a text, and a clip alone makes none. Gaps close up: with page1
        // and page3 filled and page2 empty, the list holds two pages.
        if (!page.picture.empty() || !page.text.empty()) u.pages.push_back(page);
    }
    for (int i = 1; i <= speaks; ++i) {
        const std::string p = "speak" + std::to_string(i);
        SpeakingSource s{r.cell(p), r.cell(p + "_word"), r.cell(p + "_colour"), r.cell(p + "_picture"),
                         r.cell(p + "_clip")};
        // The sentence decides: without it the word, colour, picture and clip of this number are
        // dropped.
        if (!s.text.empty()) u.speaking.push_back(s);
    }
    for (int i = 1; i <= words; ++i) {
        const std::string p = "word" + std::to_string(i);
        WordSource w{r.cell(p), r.cell(p + "_picture"), r.cell(p + "_written"), r.cell(p + "_clip")};
        // As with sentences, an entry without its word is dropped along with its files.
        if (!w.word.empty()) u.words.push_back(w);
    }
    return u;
}

bool parseColour(const std::string& s, int rgb[3]) {
    unsigned r, g, b;
    char end;
    // The extra %c catches leftovers that the length test cannot see: "#12345G" reads 12, 34 and
    // 5, then G as a fourth item, and is refused. "#FF8000" gives 255, 128, 0.
    if (s.size() != 7 || std::sscanf(s.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3) return false;
    // Written after the test, so a refused colour leaves the caller's values as they were.
    rgb[0] = static_cast<int>(r), rgb[1] = static_cast<int>(g), rgb[2] = static_cast<int>(b);
    return true;
}

std::string colourText(const int rgb[3]) {
    char b[8];
    // The masks keep each part to two digits, so the text is always seven characters and fills the
    // buffer together with its end mark.
    std::snprintf(b, sizeof b, "#%02X%02X%02X", rgb[0] & 255, rgb[1] & 255, rgb[2] & 255);
    return b;
}

// Texts that become parts of file names: a slash would make a folder (or climb out of the
// pack with ".."), a control character a name no author can see.
bool nameSafe(const std::string& text) {
    // Only the exact names "." and ".." are refused here; dots inside a longer text are fine, and
    // an empty text passes as well.
    if (text == "." || text == "..") return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

void checkNames(const UnitSource& u, const std::string& where, std::vector<std::string>& problems) {
    // Adds one problem per bad text and goes on, so a row with several gets them all listed.
    auto check = [&](const std::string& column, const std::string& text) {
        if (!nameSafe(text))
            problems.push_back(where + ": " + column + " " + Log::quoted(text) +
                               " holds a slash, \"..\" or a control character, which file names cannot carry");
    };
    // A sentence's line breaks and quotes become markers, so its marked form is what is named.
    for (size_t i = 0; i < u.pages.size(); ++i)
        check("page" + std::to_string(i + 1) + "_text", markedText(u.pages[i].text));
    for (size_t i = 0; i < u.speaking.size(); ++i) {
        const std::string p = "speak" + std::to_string(i + 1);
        check(p, markedText(u.speaking[i].text));
        // The word and the colour are checked as typed, not in marked form. A line break is
        // therefore refused here, while in a sentence it has become [n] and passes.
        check(p + "_word", u.speaking[i].word);
        check(p + "_colour", u.speaking[i].colour);
    }
    for (size_t i = 0; i < u.words.size(); ++i) check("word" + std::to_string(i + 1), u.words[i].word);
}

}  // namespace

// Fills `course` with the rows that passed and returns true only if no problem was added. A false
// result can therefore come with a partly filled course.
bool readCourse(const std::string& dir, CourseSource& course, std::vector<std::string>& problems) {
    // The caller's list may already hold entries, so success is judged by its growth and not by
    // its being empty.
    const size_t before = problems.size();
    course = CourseSource{};
    course.baseDir = dir;
    CsvTable units, steps, shell;
    // Stops at the first table that cannot be read. The course then holds nothing but its base
    // folder, and the tables after it are not opened.
    if (!readTable(fs::path(dir) / kCourseTable, units, problems) ||
        !readTable(fs::path(dir) / kStepsTable, steps, problems) ||
        !readTable(fs::path(dir) / kShellTable, shell, problems))
        return false;
    unknownColumns(kCourseTable, units, kUnitColumns, true, problems);
    unknownColumns(kStepsTable, steps, kStepColumns, false, problems);
    unknownColumns(kShellTable, shell, kShellColumns, false, problems);

    const int pages = largestNumber(units, "page"), speaks = largestNumber(units, "speak"),
              words = largestNumber(units, "word");
    // A second row for one unit, step or asset would silently replace the first.
    std::map<std::string, size_t> seen;
    // Remembers the first row of each key. The table name is part of the key, so one map serves
    // all three tables. If rows 3 and 5 both hold step 1 unit 2, row 5 is reported and row 3
    // stays.
    auto once = [&](const std::string& table, const std::string& key, size_t row, const std::string& what) {
        auto [at, added] = seen.emplace(table + "\n" + key, row);
        if (!added)
            problems.push_back(table + " row " + std::to_string(row) + ": " + what + " is on row " +
                               std::to_string(at->second) + " already");
        return added;
    };
    for (size_t i = 0; i < units.rows.size(); ++i) {
        Row r{units, units.rows[i]};
        // Index 0 is the first row after the header, which itself counts as row 1, hence the + 2.
        const std::string where = std::string(kCourseTable) + " row " + std::to_string(i + 2);
        UnitSource u = unitFrom(r, pages, speaks, words);
        // wholeNumber comes first in each test, so the range is checked on a number that was
        // really read.
        if (!wholeNumber(r.cell("step"), u.step) || u.step < 1 || u.step > kSteps ||
            !wholeNumber(r.cell("unit"), u.unit) || u.unit < 1 || u.unit > kUnitsPerStep) {
            problems.push_back(where + ": step must be 1 to " + std::to_string(kSteps) + " and unit 1 to " +
                               std::to_string(kUnitsPerStep));
            continue;
        }
        const size_t unsafe = problems.size();
        checkNames(u, where, problems);
        // checkNames returns nothing, so the growing list tells whether this row had a bad name.
        if (problems.size() != unsafe) continue;
        // Last of the checks on purpose: a row refused above does not claim its step and unit, and
        // a later good row for them is still accepted.
        if (!once(kCourseTable, std::to_string(u.step) + " " + std::to_string(u.unit), i + 2,
                  "step " + std::to_string(u.step) + " unit " + std::to_string(u.unit)))
            continue;
        course.units.push_back(std::move(u));
    }
    for (size_t i = 0; i < steps.rows.size(); ++i) {
        Row r{steps, steps.rows[i]};
        const std::string where = std::string(kStepsTable) + " row " + std::to_string(i + 2);
        StepSource s;
        if (!wholeNumber(r.cell("step"), s.step) || s.step < 1 || s.step > kSteps) {
            problems.push_back(where + ": step must be 1 to " + std::to_string(kSteps));
            continue;
        }
        if (!once(kStepsTable, std::to_string(s.step), i + 2, "step " + std::to_string(s.step))) continue;
        // The colour is required, since an empty cell fails too. Unlike a bad step number it does
        // not drop the row; the step is kept and the problem makes the whole read fail.
        if (!parseColour(r.cell("colour"), s.rgb)) problems.push_back(where + ": colour must be written #RRGGBB");
        // An empty cell is allowed and leaves the type at its default.
        if (!r.cell("character_type").empty() && !wholeNumber(r.cell("character_type"), s.characterType))
            problems.push_back(where + ": character_type must be a whole number");
        s.character = r.cell("character");
        s.music = r.cell("camera_music");
        s.button = r.cell("button");
        course.steps.push_back(std::move(s));
    }
    for (size_t i = 0; i < shell.rows.size(); ++i) {
        Row r{shell, shell.rows[i]};
        // Checked before the path is remembered or stored, so a refused path reaches neither
        // `seen` nor the course.
        if (!AssetLoader::isSafeAssetPath(r.cell("asset"))) {
            problems.push_back(std::string(kShellTable) + ": asset " + Log::quoted(r.cell("asset")) +
                               " is not a path inside the pack");
            continue;
        }
        if (!once(kShellTable, r.cell("asset"), i + 2, "asset " + Log::quoted(r.cell("asset")))) continue;
        course.shell.push_back({r.cell("asset"), r.cell("file"), r.cell("text")});
    }
    return problems.size() == before;
}

// Writes the three tables readCourse expects into `dir`, creating the folder if needed. A failure
// to create it is not reported here; it shows when the first table cannot be written.
bool writeCourse(const CourseSource& course, const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Rewrites a file cell to be relative to the folder of the new tables, as readCourse makes
    // that folder the base. With base /a/pack and target /a/out, img/x.png becomes
    // ../pack/img/x.png. Empty cells stay empty.
    auto rel = [&](const std::string& file) {
        if (file.empty()) return file;
        fs::path p = fs::path(file).is_absolute() ? fs::path(file) : fs::path(course.baseDir) / file;
        fs::path r = fs::weakly_canonical(p, ec).lexically_relative(fs::weakly_canonical(dir, ec));
        // No relative path exists between some locations, such as different roots; the cell then
        // keeps the path built above.
        return r.empty() ? p.string() : r.string();
    };
    // The unit with the most entries sets how many numbered columns every row gets.
    size_t pages = 0, speaks = 0, words = 0;
    for (auto& u : course.units) {
        pages = std::max(pages, u.pages.size());
        speaks = std::max(speaks, u.speaking.size());
        words = std::max(words, u.words.size());
    }
    CsvTable units{kUnitColumns, {}};
    // Numbers start at 1 as unitFrom expects, and the endings come in the order in which the cells
    // are inserted below.
    for (size_t i = 1; i <= pages; ++i)
        for (const char* s : {"", "_text", "_clip"}) units.header.push_back("page" + std::to_string(i) + s);
    for (size_t i = 1; i <= speaks; ++i)
        for (const char* s : {"", "_word", "_colour", "_picture", "_clip"})
            units.header.push_back("speak" + std::to_string(i) + s);
    for (size_t i = 1; i <= words; ++i)
        for (const char* s : {"", "_picture", "_written", "_clip"})
            units.header.push_back("word" + std::to_string(i) + s);
    for (auto& u : course.units) {
        // These cells pair with kUnitColumns by position; the numbered ones are appended after
        // them.
        std::vector<std::string> r{std::to_string(u.step),
                                   std::to_string(u.unit),
                                   rel(u.card),
                                   rel(u.cameraCard),
                                   rel(u.cameraPicture),
                                   rel(u.cameraThumb),
                                   rel(u.cameraCharacter),
                                   u.cameraFlip ? "yes" : "no",
                                   rel(u.colouring),
                                   rel(u.colouringColoured),
                                   rel(u.model),
                                   rel(u.chant)};
        for (size_t i = 0; i < pages; ++i) {
            // A unit with fewer pages gets empty cells instead, which keeps later columns under
            // their headers. With three pages at most, a unit with one adds six empty cells, and
            // unitFrom skips them on reading.
            ReadingPageSource p = i < u.pages.size() ? u.pages[i] : ReadingPageSource{};
            r.insert(r.end(), {rel(p.picture), p.text, rel(p.clip)});
        }
        for (size_t i = 0; i < speaks; ++i) {
            SpeakingSource s = i < u.speaking.size() ? u.speaking[i] : SpeakingSource{};
            r.insert(r.end(), {s.text, s.word, s.colour, rel(s.picture), rel(s.clip)});
        }
        for (size_t i = 0; i < words; ++i) {
            WordSource w = i < u.words.size() ? u.words[i] : WordSource{};
            r.insert(r.end(), {w.word, rel(w.picture), rel(w.written), rel(w.clip)});
        }
        units.rows.push_back(std::move(r));
    }
    CsvTable steps{kStepColumns, {}};
    for (auto& s : course.steps)
        steps.rows.push_back({std::to_string(s.step), colourText(s.rgb), rel(s.character),
                              std::to_string(s.characterType), rel(s.music), rel(s.button)});
    CsvTable shell{kShellColumns, {}};
    for (auto& s : course.shell) shell.rows.push_back({s.asset, rel(s.file), s.text});

    for (auto [name, table] : {std::pair{kCourseTable, &units}, {kStepsTable, &steps}, {kShellTable, &shell}}) {
        // Binary mode keeps the LF row ends as formatCsv made them on every platform. An existing
        // table is replaced.
        std::ofstream out(fs::path(dir) / name, std::ios::binary | std::ios::trunc);
        out << formatCsv(*table);
        if (!out) {
            // Stops at the first failure; tables earlier in the list have been written by then.
            error = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}

// ---- A pack read back as a course ----

namespace {

// Looks up records and media files inside one pack folder. It keeps a reference to the problem
// list, which must outlive it. Only record() reports problems; a missing file or field just reads
// as empty.
class PackReader {
public:
    PackReader(const std::string& dir, std::vector<std::string>& problems) : dir_(dir), problems_(problems) {}

    json record(const std::string& asset) {
        std::ifstream in(fs::path(dir_) / (asset + ".json"));
        // Parses without exceptions, so a missing file and broken JSON both end as a discarded
        // value.
        json j = json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            problems_.push_back("record " + Log::quoted(asset) + " cannot be read");
            // An empty object rather than null, because value() throws on anything that is not an
            // object. After one bad record, the callers carry on with defaults.
            return json::object();
        }
        return j;
    }
    // The file of an asset named at `at`, or empty.
    std::string file(const json& at, const std::vector<std::string>& endings) const {
        // A null or a non-string field means no asset, and so no file.
        return at.is_string() ? file(at.get<std::string>(), endings) : std::string();
    }
    std::string file(const std::string& asset, const std::vector<std::string>& endings) const {
        // Asset paths carry no ending, so each one is tried in turn and the first regular file
        // wins: x.png is taken before x.jpg.
        for (auto& e : endings) {
            fs::path p = fs::path(dir_) / (asset + e);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
        return {};
    }
    std::string picture(const json& at) const { return file(at, kPictureFiles); }
    std::string clip(const json& at) const { return file(at, kClipFiles); }

    static std::string name(const json& at) {
        // The last part of an asset path, so "A/B/cat" gives "cat"; null gives an empty text.
        return at.is_string() ? fs::path(at.get<std::string>()).filename().string() : "";
    }
    static const json& item(const json& j, const char* field, size_t i) {
        // A shared null to return by reference when the field is absent, is no array or is too
        // short. A found element is a reference into `j`, so the record must stay alive while it
        // is used.
        static const json none;
        return j.contains(field) && j[field].is_array() && i < j[field].size() ? j[field][i] : none;
    }
    static const json& path(const json& j, const std::string& pointer) {
        static const json none;
        // Steps through nested objects and arrays by a path such as /a/0/b, and answers null when
        // a part of it is missing.
        const json::json_pointer p(pointer);
        return j.contains(p) ? j[p] : none;
    }

    inline static const std::vector<std::string> kPictureFiles{".png", ".jpg", ".jpeg"};
    inline static const std::vector<std::string> kClipFiles{".wav", ".ogg", ".flac"};

private:
    std::string dir_;
    std::vector<std::string>& problems_;
};

}  // namespace

// The way back from a pack to a course: it walks all steps and units, finds the media file behind
// each asset and recovers texts from asset names. Unreadable records are reported and their fields
// stay empty, so the course is filled as far as possible even when the result is false.
bool courseFromPack(const std::string& packFolder, CourseSource& course, std::vector<std::string>& problems) {
    const size_t before = problems.size();
    std::error_code ec;
    const std::string packDir = fs::absolute(packFolder, ec).lexically_normal().string();  // file cells absolute
    course = CourseSource{};
    course.baseDir = packDir;
    PackReader pack(packDir, problems);
    const json catalogue = pack.record(kImageDatabaseAsset);
    for (int step = 1; step <= kSteps; ++step) {
        const json rec = pack.record(stepLevelAsset(step));
        const json cam = pack.record(arCameraAsset(step));
        StepSource s;
        s.step = step;
        // The choice yields a temporary, which this reference keeps alive to the end of the step.
        const json& colour = rec.contains("colorStep") ? rec["colorStep"] : json();
        // Parts are stored as fractions: 0.5 times 255 is 127.5 and rounds to 128. A part that is
        // missing or no number counts as 255.
        for (int c = 0; c < 3; ++c)
            s.rgb[c] = colour.is_array() && colour.size() > static_cast<size_t>(c) && colour[c].is_number()
                           ? static_cast<int>(std::lround(colour[c].get<double>() * 255))
                           : 255;
        if (rec.contains("stepCharacter") && rec["stepCharacter"].is_string()) {
            const std::string character = rec["stepCharacter"].get<std::string>();
            // The course names the character's folder, so the record's own name is cut off:
            // "A/B/rec" gives the folder A/B inside the pack.
            s.character = (fs::path(packDir) / character).parent_path().string();
            const json type = pack.record(character).value("type", json(0));
            // The range matches the six digits wholeNumber accepts, so a type taken over here can
            // be written to the steps table and read again. A record without a type counts as 0.
            if (type.is_number_integer() && type.get<long long>() >= 0 && type.get<long long>() <= 999999)
                s.characterType = type.get<int>();
            else
                problems.push_back("record " + Log::quoted(character) + ": type " + type.dump() +
                                   " is not a whole number 0 to 999999");
        }
        s.music = pack.file(cameraMusicAsset(step), PackReader::kClipFiles);
        const json ui = pack.record(kStepUIAsset);
        s.button = pack.picture(PackReader::item(ui, "listSpriteStep", static_cast<size_t>(step - 1)));
        course.steps.push_back(s);

        for (int unit = 1; unit <= kUnitsPerStep; ++unit) {
            const json u = pack.record(unitLevelAsset(step, unit));
            UnitSource src;
            src.step = step;
            src.unit = unit;
            // Units count from 1, but the arrays in the step and camera records count from 0.
            const size_t i = static_cast<size_t>(unit - 1);
            src.card = pack.picture(PackReader::item(rec, "cardImages", i));
            src.cameraCard = pack.picture(PackReader::item(rec, "cameraUnlockImages", i));
            src.cameraPicture = pack.picture(PackReader::item(cam, "spritesPicture", i));
            src.cameraThumb = pack.picture(PackReader::item(cam, "spritesSelectRealImage", i));
            src.cameraCharacter = pack.picture(PackReader::item(cam, "spriteSelectCharacterImage", i));
            const json& flip = PackReader::item(cam, "bFlipX", i);
            src.cameraFlip = flip.is_boolean() && flip.get<bool>();
            src.colouring = pack.picture(u.value("tex2DColoringPattern", json()));
            // The coloured page has no field of its own; its asset path is derived from that of
            // the pattern, so it is looked for only when there is one.
            if (u.contains("tex2DColoringPattern") && u["tex2DColoringPattern"].is_string())
                src.colouringColoured = pack.file(colouredPageAsset(u["tex2DColoringPattern"].get<std::string>()),
                                                  PackReader::kPictureFiles);
            src.model = pack.file(u.value("goColoringModel", json()), {".obj"});
            src.chant = pack.file(chantAsset(step, unit), PackReader::kClipFiles);
            // Each page is paired with the clip at the same position. Pages store no text, so it
            // is recovered from the clip's asset name; a page without a clip gets an empty text.
            for (size_t d = 0; const auto& page : u.value("tex2DReadingPatterns", json::array())) {
                const json& clip = PackReader::item(u, "audioClipsReadingSentence", d++);
                src.pages.push_back(
                    {pack.picture(page), sentenceOf(nameText(PackReader::name(clip))), pack.clip(clip)});
            }
            // The catalogue's lists count from 0: step 2 unit 3 is found at
            // /speakingList/step/1/unit/2.
            const std::string speaking =
                "/speakingList/step/" + std::to_string(step - 1) + "/unit/" + std::to_string(unit - 1);
            const json& spoken = PackReader::path(catalogue, speaking);
            // The clips decide how many sentences there are. The word comes from the unit's record
            // and the colour and picture from the catalogue, all at the same position `k`; shorter
            // lists give empty cells.
            for (size_t k = 0; const auto& clip : u.value("audioClipsSpeakingSentence", json::array())) {
                SpeakingSource sp;
                sp.text = sentenceOf(nameText(PackReader::name(clip)));
                const json& word = PackReader::item(u, "listStrWord", k);
                sp.word = word.is_string() ? word.get<std::string>() : "";
                const json& colourWord = PackReader::item(spoken, "strsColorWord", k);
                sp.colour = colourWord.is_string() ? colourWord.get<std::string>() : "";
                sp.picture = pack.picture(PackReader::item(spoken, "spritesImage", k));
                sp.clip = pack.clip(clip);
                src.speaking.push_back(sp);
                ++k;
            }
            // The pictures decide how many words there are, and each word is the file name part of
            // its picture's asset.
            for (size_t k = 0; const auto& pic : u.value("spritesWord", json::array())) {
                const json& clip = PackReader::item(u, "audioClipsWord", k);
                WordSource w{PackReader::name(pic), pack.picture(pic),
                             pack.picture(PackReader::item(u, "spritesWordWithString", k)), pack.clip(clip)};
                src.words.push_back(w);
                ++k;
            }
            course.units.push_back(std::move(src));
        }
    }
    const json sounds = pack.record(kSoundManagerAsset);
    // The order of kInterfaceSoundAssets must match the audio sources in the sound record, since
    // the pairing is by position alone.
    for (size_t i = 0; const char* asset : kInterfaceSoundAssets)
        course.shell.push_back(
            {asset, pack.clip(PackReader::path(sounds, "/audioSources/" + std::to_string(i++) + "/clip")), ""});
    const json ui = pack.record(kStepUIAsset);
    for (int unit = 1; unit <= kUnitsPerStep; ++unit)
        course.shell.push_back({unitButtonAsset(unit),
                                pack.picture(PackReader::item(ui, "listSpriteUnit", static_cast<size_t>(unit - 1))),
                                ""});
    for (const FixedAsset& a : fixedAssets()) {
        // Unit buttons and interface sounds were added above from their records; what remains here
        // is found directly under its own asset path.
        if (a.kind == AssetKind::Record || a.path.starts_with("Chant/") || a.path.starts_with("CameraShooting/") ||
            a.path == kExamplePageAsset)
            continue;  // the records, and what the unit and step rows hold
        // Films have their own file endings, and the other kinds left at this point are looked up
        // with the clip endings. An asset without a file still gets its row, with an empty file
        // cell.
        course.shell.push_back(
            {a.path, pack.file(a.path, a.kind == AssetKind::Film ? filmEndings() : PackReader::kClipFiles), ""});
    }
    return problems.size() == before;
}

}  // namespace pl
