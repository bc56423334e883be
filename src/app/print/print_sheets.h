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

struct Printable {
    std::string caption;  // "Step 1 Unit 3 card"
    cv::Mat picture;      // BGR, top row first
    bool isCard = false;  // cards share a sheet, pages get one each
};

// Everything of the pack worth printing, step by step; problems are log lines.
std::vector<Printable> collectPrintables(pl::AssetLoader& loader);

struct Sheet {
    std::string name;  // file name without ending
    cv::Mat image;     // BGR, kSheetWidth x kSheetHeight
};

// Six cards a sheet (about 85 mm wide, with cut lines), one page a sheet; captions under each.
std::vector<Sheet> layOutSheets(const std::vector<Printable>& items);

}  // namespace pagelens
