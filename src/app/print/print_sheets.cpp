/*
 * Gathers the pack's pictures, filters them by the author's choice and lays them out on A4 sheets
 * measured in 300 dpi pixels. collectPrintables copies the pictures out of the loader,
 * PrintSelection picks among them, and layOutSheets gives each a place, with cards sharing sheets
 * in a grid and pages standing alone. A Placement points at its Printable instead of copying it,
 * so the list must be filtered before the layout and left unchanged after it. renderSheet paints a
 * sheet as a bitmap from the same placements that can also be drawn by other means.
 */
#include "app/print/print_sheets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"

namespace pagelens {

namespace {

constexpr int kMargin = 177;  // 15 mm
// Kept free at the foot of each box; the caption's baseline lies 60 pixels below the picture,
// which leaves 30 for descenders.
constexpr int kCaptionHeight = 90;
constexpr int kCardColumns = 2;
constexpr int kCardRows = 3;
constexpr int kCardGap = 60;

// A picture with four channels is read as RGBA and loses its alpha; anything else is taken as RGB.
// The conversion fills a new matrix, so the result has pixels of its own.
cv::Mat toBgr(const pl::Picture& picture) {
    cv::Mat m, bgr;
    pl::pictureToMat(picture, m);
    cv::cvtColor(m, bgr, m.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
    return bgr;
}

// A missing or empty picture is skipped silently, so gaps in the pack simply yield fewer
// printables.
void add(std::vector<Printable>& out, const pl::PictureRef& p, std::string caption, PrintKind kind, int step,
         int unit) {
    if (p && !p->empty()) out.push_back({std::move(caption), toBgr(*p), kind == PrintKind::Card, step, unit, kind});
}

std::string sheetUnitName(int step, int unit) {
    return "Step " + std::to_string(step) + " Unit " + std::to_string(unit);
}

// The picture scaled to fit the box, centred, with its caption under it.
Placement place(const Printable& item, cv::Rect box, bool cutLine) {
    const cv::Rect area(box.x, box.y, box.width, box.height - kCaptionHeight);
    // The smaller ratio wins, so the whole picture fits undistorted. In a card's area of 1033 x
    // 921 a 512 x 512 picture gets min(2.02, 1.80) and becomes 921 x 921, moved 56 pixels to the
    // right.
    const double k = std::min(static_cast<double>(area.width) / item.picture.cols,
                              static_cast<double>(area.height) / item.picture.rows);
    // At least one pixel each way, because a very long, thin picture could round down to 0 and
    // cv::resize rejects an empty size.
    const cv::Size size(std::max(1, static_cast<int>(item.picture.cols * k)),
                        std::max(1, static_cast<int>(item.picture.rows * k)));
    const cv::Rect at(area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2, size.width,
                      size.height);
    return {&item, at, {at.x, at.y + at.height + 60}, cutLine};
}

// "Step 1 Unit 3 reading page 2" -> "step1_unit3_reading_page_2"
std::string slug(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        // A space between a letter and a digit is dropped, any other becomes an underscore: "Step
        // 1 Unit 3" gives "step1_unit3". Reading i + 1 at the last character is allowed, as a
        // std::string ends in a readable null.
        if (c == ' ')
            out += (i > 0 && std::isdigit(static_cast<unsigned char>(caption[i + 1])) &&
                    std::isalpha(static_cast<unsigned char>(caption[i - 1])))
                       ? ""
                       : "_";
        else
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

// Grows the rectangle by 8 pixels on each side: 300 x 400 at (100, 200) becomes 316 x 416 at (92,
// 192).
cv::Rect cutLineOf(const cv::Rect& at) { return at - cv::Point(8, 8) + cv::Size(16, 16); }

cv::Mat renderSheet(const Sheet& sheet) {
    cv::Mat out(kSheetHeight, kSheetWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    for (const Placement& p : sheet.placements) {
        cv::resize(p.item->picture, out(p.at), p.at.size(), 0, 0, cv::INTER_CUBIC);
        if (p.cutLine) cv::rectangle(out, cutLineOf(p.at), cv::Scalar(170, 170, 170), 2);
        cv::putText(out, p.item->caption, p.captionAt, cv::FONT_HERSHEY_SIMPLEX, 1.6, cv::Scalar(90, 90, 90), 3,
                    cv::LINE_AA);
    }
    return out;
}

// Both filters must agree. A unit of 0 matches the whole step, and as camera cards carry their
// item number as unit, S1U03 also takes the card of step 1's camera item 3.
bool PrintSelection::takes(const Printable& p) const {
    const bool unitTaken = units.empty() || std::any_of(units.begin(), units.end(), [&](auto& u) {
                               return u.first == p.step && (u.second == 0 || u.second == p.unit);
                           });
    return unitTaken && (kinds.empty() || std::find(kinds.begin(), kinds.end(), p.kind) != kinds.end());
}

// Appends to `out` as it goes, so after a failure it may already hold the parts before the bad
// one.
bool parsePrintSelection(const std::string& units, const std::string& kinds, PrintSelection& out, std::string& error) {
    auto split = [](const std::string& s) {
        std::vector<std::string> parts;
        size_t start = 0;
        // An empty text gives no parts, which means no filter, while "S1," gives "S1" and an empty
        // part that is then refused.
        while (start <= s.size() && !s.empty()) {
            size_t comma = s.find(',', start);
            parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return parts;
    };
    for (auto& u : split(units)) {
        int step = 0, unit = 0;
        char rest = 0;
        // The extra %c catches trailing characters: "S1" fills one value, but "S1U03" fills two
        // here and so falls to the next pattern, where "S1U03x" would fill three and be refused.
        const bool whole = std::sscanf(u.c_str(), "S%d%c", &step, &rest) == 1;
        const bool one = !whole && std::sscanf(u.c_str(), "S%dU%d%c", &step, &unit, &rest) == 2;
        // A typed unit 0, as in "S1U0", is refused, so 0 in the list can only mean a whole step.
        if ((!whole && !one) || step < 1 || step > pl::kSteps || (one && (unit < 1 || unit > pl::kUnitsPerStep))) {
            error = "--units takes S1 (a step) or S1U03 (a unit), separated by commas; not " + pl::Log::quoted(u);
            return false;
        }
        out.units.emplace_back(step, unit);
    }
    for (auto& k : split(kinds)) {
        if (k == "cards")
            out.kinds.push_back(PrintKind::Card);
        else if (k == "reading")
            out.kinds.push_back(PrintKind::Reading);
        else if (k == "colouring")
            out.kinds.push_back(PrintKind::Colouring);
        else {
            error = "--kinds takes cards, reading and colouring, separated by commas; not " + pl::Log::quoted(k);
            return false;
        }
    }
    return true;
}

std::vector<Printable> collectPrintables(pl::AssetLoader& loader) {
    std::vector<Printable> out;
    for (int step = 1; step <= pl::kSteps; ++step) {
        pl::DatabaseStepLevel stepRec;
        if (pl::readStepLevel(loader, pl::stepLevelAsset(step), stepRec)) {
            for (size_t u = 0; u < stepRec.cardImages.size(); ++u)
                add(out, stepRec.cardImages[u], sheetUnitName(step, static_cast<int>(u) + 1) + " card", PrintKind::Card,
                    step, static_cast<int>(u) + 1);
            for (size_t c = 0; c < stepRec.cameraUnlockImages.size(); ++c)
                add(out, stepRec.cameraUnlockImages[c],
                    "Step " + std::to_string(step) + " camera item " + std::to_string(c + 1) + " card", PrintKind::Card,
                    step, static_cast<int>(c) + 1);
        }
        for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit) {
            pl::DatabaseUnitLevel unitRec;
            // A unit without a readable record is passed over, and the rest of the step still goes
            // in.
            if (!pl::readUnitLevel(loader, pl::unitLevelAsset(step, unit), unitRec)) continue;
            for (size_t p = 0; p < unitRec.tex2DReadingPatterns.size(); ++p)
                add(out, unitRec.tex2DReadingPatterns[p],
                    sheetUnitName(step, unit) + " reading page " + std::to_string(p + 1), PrintKind::Reading, step,
                    unit);
            add(out, unitRec.colouringPage, sheetUnitName(step, unit) + " colouring page", PrintKind::Colouring, step,
                unit);
        }
        // The printables hold their own pixels by now, so the loader need not keep a step's
        // pictures for them.
        loader.releaseUnused();
    }
    return out;
}

std::vector<Sheet> layOutSheets(const std::vector<Printable>& items) {
    std::vector<Sheet> sheets;
    // (2480 - 354 - 60) / 2 = 1033 pixels wide; the height below is (3508 - 354 - 120) / 3 = 1011,
    // rounded down.
    const int cellW = (kSheetWidth - 2 * kMargin - (kCardColumns - 1) * kCardGap) / kCardColumns;
    const int cellH = (kSheetHeight - 2 * kMargin - (kCardRows - 1) * kCardGap) / kCardRows;
    // Starts as if a sheet were full, so the first card opens one and no sheet is made for an
    // empty list.
    int cardSlot = kCardColumns * kCardRows;
    for (const Printable& item : items) {
        if (item.isCard) {
            if (cardSlot == kCardColumns * kCardRows) {
                sheets.push_back({"cards", {}});
                cardSlot = 0;
            }
            // Slots fill row by row: slot 3 is row 1, column 1, at x = 177 + 1093 = 1270 and y =
            // 177 + 1071 = 1248.
            const int r = cardSlot / kCardColumns, c = cardSlot % kCardColumns;
            sheets.back().placements.push_back(
                place(item, {kMargin + c * (cellW + kCardGap), kMargin + r * (cellH + kCardGap), cellW, cellH}, true));
            ++cardSlot;
        } else {
            cardSlot = kCardColumns * kCardRows;  // cards after a page start a new sheet
            sheets.push_back({slug(item.caption), {}});
            sheets.back().placements.push_back(
                place(item, {kMargin, kMargin, kSheetWidth - 2 * kMargin, kSheetHeight - 2 * kMargin}, false));
        }
    }
    // Numbered at the end, in print order. The prefix also keeps the names apart, as all card
    // sheets are called "cards": "001_cards", "002_cards".
    for (size_t i = 0; i < sheets.size(); ++i) {
        char num[32];
        std::snprintf(num, sizeof num, "%03d_", static_cast<int>(i) + 1);
        sheets[i].name = num + sheets[i].name;
    }
    return sheets;
}

}  // namespace pagelens
