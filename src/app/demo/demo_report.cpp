/*
 * Turns the outcome of a demo run into console lines, log entries and PNG files. milestone() keeps
 * the counters that bar() draws from and that allReached() and firstFailed() answer from. screen()
 * writes a picture through writePng() and remembers its name and path; contactSheet() later reads
 * those files back from disk, so the report holds no full-size pictures between calls. A failed
 * write leaves its reason in writeError_ for the caller.
 */
#include "app/demo/demo_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/atomic_file.h"
#include "platform/media/matrix_bridge.h"

namespace pagelens {

namespace {
constexpr int kBarWidth = 30;
constexpr int screenThumbWidth = 480;
constexpr int kSheetColumns = 4;
constexpr int kLabelHeight = 28;
}  // namespace

DemoReport::DemoReport(std::string outDir, int milestones, std::FILE* console)
    : out_(std::move(outDir)), total_(std::max(1, milestones)), console_(console) {}

// Multiplies before dividing, since done_ / total_ alone would be 0 until the last milestone. With
// 3 of 10 reached, 30 * 3 / 10 gives 9 '#' and 21 dots between the brackets.
std::string DemoReport::bar() const {
    const int filled = kBarWidth * done_ / total_;
    std::string out(kBarWidth + 2, '.');
    out.front() = '[';
    out.back() = ']';
    std::fill_n(out.begin() + 1, filled, '#');
    return out;
}

void DemoReport::milestone(const std::string& name, bool reached, const std::string& detail) {
    ++seen_;
    // A miss raises seen_ but not done_, so the line's number moves on while the bar stands still.
    // The first miss keeps its place in failed_; later ones do not replace it.
    if (reached)
        ++done_;
    else if (failed_.empty())
        failed_ = name;
    std::fprintf(console_, "%s %2d/%d %s %s%s%s\n", bar().c_str(), seen_, total_, reached ? "ok    " : "FAILED",
                 name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    // Flushed so that the line shows at once even when the console is a pipe or a file.
    std::fflush(console_);
    std::string line = "demo milestone ";
    line.append(name).append(reached ? " reached" : " not reached");
    pl::Log::write(reached ? pl::LogLevel::Info : pl::LogLevel::Error, line);
}

bool DemoReport::screen(const std::string& name, const pl::Picture& picture) {
    // The number comes from the screens already kept, so a screen that could not be written leaves
    // no gap: the next one takes its number.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d_", static_cast<int>(shots_.size()) + 1);
    const std::string file = (std::filesystem::path(out_) / (prefix + name + ".png")).string();
    cv::Mat rgba, bgr;
    pl::pictureToMat(picture, rgba);
    // OpenCV writes PNG files from blue-green-red data, so the channels are swapped here; without
    // it red and blue would change places in the file.
    cv::cvtColor(rgba, bgr, rgba.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
    if (!writePng(file, bgr)) return false;
    shots_.push_back({name, file});
    return true;
}

bool DemoReport::contactSheet() const {
    if (shots_.empty()) return false;
    std::vector<cv::Mat> thumbs;
    int cellHeight = 0;
    for (const Shot& s : shots_) {
        cv::Mat img = pl::readImageFile(s.file, cv::IMREAD_COLOR);
        if (img.empty()) continue;
        cv::Mat thumb;
        // Each thumb gets the same width and keeps its proportions: 1280 x 720 shrinks by 0.375 to
        // 480 x 270, and the label strip makes the cell 298 high.
        const double k = static_cast<double>(screenThumbWidth) / img.cols;
        cv::resize(img, thumb, cv::Size(screenThumbWidth, std::max(1, static_cast<int>(img.rows * k))), 0, 0,
                   cv::INTER_AREA);
        cv::Mat cell(thumb.rows + kLabelHeight, screenThumbWidth, CV_8UC3, cv::Scalar(40, 40, 40));
        thumb.copyTo(cell(cv::Rect(0, kLabelHeight, thumb.cols, thumb.rows)));
        cv::putText(cell, s.name, {8, 20}, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
        // The tallest cell sets the height of every row, so shorter cells leave background below
        // them instead of overlapping.
        cellHeight = std::max(cellHeight, cell.rows);
        thumbs.push_back(cell);
    }
    const int cols = std::min<int>(kSheetColumns, static_cast<int>(thumbs.size()));
    const int rows = (static_cast<int>(thumbs.size()) + cols - 1) / cols;
    cv::Mat sheet(rows * cellHeight, cols * screenThumbWidth, CV_8UC3, cv::Scalar(20, 20, 20));
    for (size_t i = 0; i < thumbs.size(); ++i) {
        // Fills row by row: with four columns, index 5 lands in row 1, column 1.
        const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
        thumbs[i].copyTo(sheet(cv::Rect(c * screenThumbWidth, r * cellHeight, thumbs[i].cols, thumbs[i].rows)));
    }
    const std::string file = (std::filesystem::path(out_) / "contact_sheet.png").string();
    return writePng(file, sheet);
}

// Made in memory and written whole: a full disk is said as such, with where, once on the console.
bool DemoReport::writePng(const std::string& file, const cv::Mat& bgr) const {
    std::vector<unsigned char> bytes;
    if (cv::imencode(".png", bgr, bytes) && pl::writeFileAtomically(file, std::string(bytes.begin(), bytes.end())))
        return true;
    // Copied first, because the path and string work below may change errno.
    const int err = errno;
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const std::string why = err == ENOSPC || err == EDQUOT
                                ? "the disk is full: cannot write " + pl::Log::quoted(file) + " (free space where " +
                                      pl::Log::quoted(folder) + " is)"
                                : "cannot write " + pl::Log::quoted(file) + ": " + std::strerror(err);
    if (writeError_.empty()) std::fprintf(console_, "demo: %s\n", why.c_str());
    writeError_ = why;
    pl::Log::error("demo: " + why);
    return false;
}

}  // namespace pagelens
