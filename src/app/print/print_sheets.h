#pragma once
// The pack's cards, reading pages and colouring pages laid out as printable A4 sheets.
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace pl {
class AssetLoader;
}

namespace pagelens {

// A4 at 300 dots per inch.
inline constexpr int kSheetWidth = 2480;
inline constexpr int kSheetHeight = 3508;

enum class PrintKind { Card, Reading, Colouring };

struct Printable {
    std::string caption;     // "Step 1 Unit 3 card"
    cv::Mat picture;         // BGR, top row first
    bool isCard = false;     // cards share a sheet, pages get one each
    int step = 0, unit = 0;  // a camera card counts as the unit of its number
    PrintKind kind = PrintKind::Card;
};

// What the author asked for: units as "S1" (a step) or "S1U03", kinds as "cards", "reading",
// "colouring"; empty lists take everything.
struct PrintSelection {
    std::vector<std::pair<int, int>> units;  // (step, unit), unit 0 for the whole step
    std::vector<PrintKind> kinds;
    bool takes(const Printable& p) const;
};
// False with a line naming the part it cannot read.
bool parsePrintSelection(const std::string& units, const std::string& kinds, PrintSelection& out, std::string& error);

// Everything of the pack worth printing, step by step; problems are log lines.
std::vector<Printable> collectPrintables(pl::AssetLoader& loader);

// One picture on a sheet, in sheet pixels (300 dpi, top row first).
struct Placement {
    const Printable* item = nullptr;
    cv::Rect at;
    cv::Point captionAt;  // the caption's baseline start
    bool cutLine = false;
};

struct Sheet {
    std::string name;  // file name without ending
    std::vector<Placement> placements;
};

// Six cards a sheet (about 85 mm wide, with cut lines), one page a sheet; captions under each.
// The sheets point at the items, which must outlive them.
std::vector<Sheet> layOutSheets(const std::vector<Printable>& items);
// The sheet as a picture: BGR, kSheetWidth x kSheetHeight.
cv::Mat renderSheet(const Sheet& sheet);
// The cut line's rectangle around a card.
cv::Rect cutLineOf(const cv::Rect& at);
inline constexpr int kCaptionPixels = 48;  // caption height at 300 dpi (about 4 mm)

}  // namespace pagelens
