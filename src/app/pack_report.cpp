/*
 * Writes the result of a pack check as a folder: an index.html and, for cards with a picture, a
 * thumbnail and a feature heat map. writePackReport prepares the folder and hands it to Page,
 * which collects the HTML in memory while it writes the pictures section by section. The index
 * comes last, so a picture that cannot be written ends the report before the index is touched. The
 * files go through ReportFolder, which checks where a path really leads. Failures travel up as
 * false with a message in the error string.
 */
#include "app/pack_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "content/asset_paths.h"
#include "platform/media/matrix_bridge.h"

namespace fs = std::filesystem;

namespace pagelens {

namespace {

constexpr int cardThumbWidth = 256, cardThumbHeight = 192;
// The heat map's scale: 1000 features (the search's ORB budget) spread evenly over the card is
// the middle of the colour scale, so a sparse card looks cold whatever its own maximum.
constexpr double kEvenFeatures = 1000;
// Used both as the folder on disk and as the start of the image links, which are relative, so the
// report can be moved as a whole.
constexpr const char* kPictures = "pictures";
const std::vector<int> kPng = {cv::IMWRITE_PNG_COMPRESSION, 6};

// Writes only below `root` (already canonical): a symlink in the way that leads out is refused.
class ReportFolder {
public:
    // The root has to be canonical, because write compares it name by name with a resolved path; a
    // link inside root itself would make every file look foreign.
    explicit ReportFolder(fs::path root) : root_(std::move(root)) {}

    bool write(const std::string& relative, const std::string& bytes, std::string& error) const {
        const fs::path target = root_ / relative;
        std::error_code ec;
        if (fs::is_symlink(target, ec)) {
            error =
                "refusing to write " + target.string() + ": it is a link, which could lead outside " + root_.string();
            return false;
        }
        // Resolves links among the parent folders and also works when the file does not exist yet.
        // Relative to the root, a path inside starts with a name such as pictures, one outside
        // starts with two dots, and an empty result means the two cannot be related.
        const fs::path resolved = fs::weakly_canonical(target, ec);
        const fs::path inside = resolved.lexically_relative(root_);
        if (ec || inside.empty() || *inside.begin() == "..") {
            error = "refusing to write " + target.string() + ": it leads outside " + root_.string();
            return false;
        }
        std::ofstream out(resolved, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // One check covers the whole write: a file that did not open leaves the stream failed, and
        // flushing brings out errors that the buffer would hide until the stream closes.
        if (!out.flush()) {
            error = "cannot write " + target.string();
            return false;
        }
        return true;
    }

private:
    fs::path root_;
};

// Whole percent for a table cell: 6 of 8 gives "75 %". With nothing to divide by it gives a dash.
std::string percent(int part, int whole) {
    if (whole <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", 100.0 * part / whole);
    return text;
}

// The thumbnail and, beside it, the trained features' density over the card in colour.
struct CardPictures {
    std::string thumb, heat;  // PNG bytes
    int width = 0, height = 0;
};

// Without a picture, or with an empty one, the result has no bytes and figure leaves the images
// out. The buffer is the caller's, so its memory serves from card to card.
CardPictures drawCard(const CardScore& card, std::vector<uchar>& buffer) {
    CardPictures out;
    if (!card.picture) return out;
    cv::Mat m, bgr, thumb;
    pl::pictureToMat(*card.picture, m);
    if (m.empty()) return out;
    cv::cvtColor(m, bgr,
                 m.channels() == 4   ? cv::COLOR_RGBA2BGR
                 : m.channels() == 3 ? cv::COLOR_RGB2BGR
                                     : cv::COLOR_GRAY2BGR);
    // Fits the picture into the thumbnail box and keeps its shape, without ever enlarging it: 1024
    // x 1024 takes the smaller of 0.25 and 0.1875 and becomes 192 x 192.
    const double s = std::min({1.0, double(cardThumbWidth) / bgr.cols, double(cardThumbHeight) / bgr.rows});
    // At least one pixel a side, since a very long strip would otherwise round to nothing: 4000 x
    // 5 has scale 0.064, and its height of 0.32 rounds to 0.
    cv::resize(bgr, thumb, cv::Size(std::max(1, int(bgr.cols * s + 0.5)), std::max(1, int(bgr.rows * s + 0.5))), 0, 0,
               cv::INTER_AREA);
    out.width = thumb.cols;
    out.height = thumb.rows;

    cv::Mat density = cv::Mat::zeros(thumb.size(), CV_32F);
    // Keypoints are in the picture's pixels, so they take the same scale as the thumbnail. The
    // clamp keeps a point at the border inside the matrix.
    for (const cv::KeyPoint& k : card.keypoints) {
        const int x = std::clamp(int(k.pt.x * s), 0, thumb.cols - 1),
                  y = std::clamp(int(k.pt.y * s), 0, thumb.rows - 1);
        density.at<float>(y, x) += 1;
    }
    // The blur is 5 % of the longer side, 12.8 pixels at a width of 256, so small and large
    // thumbnails look alike. Beyond the border counts as empty, so features near an edge are not
    // mirrored back in.
    const double sigma = 0.05 * std::max(thumb.cols, thumb.rows);
    cv::GaussianBlur(density, density, cv::Size(), sigma, sigma, cv::BORDER_CONSTANT);
    // Level 1 is the even spread; the colour scale runs to three times that.
    const double even = kEvenFeatures / (double(thumb.cols) * thumb.rows);
    cv::Mat level, colour, grey, heat;
    // At 256 x 192 the even density is about 0.02 features a pixel and lands on 85. Three times
    // that reaches 255, and anything denser saturates there.
    density.convertTo(level, CV_8U, 85.0 / even);
    cv::applyColorMap(level, colour, cv::COLORMAP_TURBO);
    cv::cvtColor(thumb, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
    cv::addWeighted(grey, 0.45, colour, 0.55, 0, heat);
    // Drawn after the blending, so that the dots stay pure white.
    for (const cv::KeyPoint& k : card.keypoints)
        heat.at<cv::Vec3b>(std::clamp(int(k.pt.y * s), 0, heat.rows - 1),
                           std::clamp(int(k.pt.x * s), 0, heat.cols - 1)) = cv::Vec3b(255, 255, 255);

    // The second encoding overwrites the buffer, so the thumbnail's bytes are copied out before
    // the heat map is encoded.
    cv::imencode(".png", thumb, buffer, kPng);
    out.thumb.assign(buffer.begin(), buffer.end());
    cv::imencode(".png", heat, buffer, kPng);
    out.heat.assign(buffer.begin(), buffer.end());
    return out;
}

// The legend's gradient stands for the colour map that drawCard applies, so the two change
// together. Names such as low, right, bad, problem and warning are the classes that Page writes
// into the HTML.
const char* const kStyle = R"(
body{font-family:system-ui,sans-serif;margin:24px;color:#222;background:#fafafa}
h1{font-size:1.6em}h2{border-bottom:2px solid #ccc;padding-bottom:4px;margin-top:2em}
code{background:#eee;padding:0 3px;border-radius:3px}
.summary{font-size:1.1em}
.legend{display:inline-block;width:240px;height:12px;vertical-align:middle;border:1px solid #888;
 background:linear-gradient(to right,#30123b,#4686fb,#1be5b5,#a4fc3c,#fbb938,#e4460a,#7a0403)}
ul.weak{columns:26em;font-size:.9em}
ul.lines li{font-family:monospace;margin:2px 0}
li.problem{color:#a00}li.warning{color:#8a5a00}
.grid{display:flex;flex-wrap:wrap;gap:14px}
figure.card{margin:0;padding:8px;background:#fff;border:1px solid #ccc;border-radius:6px;max-width:660px}
figure.card.low{border:2px solid #c33;background:#fff4f4}
figure.card .pics{display:flex;gap:6px}
figure.card img{display:block;border:1px solid #ddd}
figcaption{margin-top:6px;font-size:.9em}
.score{display:inline-block;min-width:2.4em;text-align:center;font-weight:bold;color:#fff;background:#2a7;border-radius:4px;padding:1px 4px}
.low .score{background:#c33}
.reason{color:#a00}
table.confusion{border-collapse:collapse;margin:8px 0 16px}
table.confusion th,table.confusion td{border:1px solid #bbb;padding:3px 8px;text-align:center}
table.confusion caption{caption-side:top;text-align:left;font-size:.9em;padding-bottom:4px}
td.right{background:#dfd}td.bad{background:#f99;font-weight:bold}
)";

// Builds one report and is used once, since the HTML only grows and a second write would append to
// the first. Input and folder are held by reference and must outlive it.
class Page {
public:
    Page(const PackReportInput& in, const ReportFolder& folder) : in_(in), folder_(folder) {}

    bool write(std::string& error) {
        const RecognitionPrediction* p = in_.prediction;
        html_ << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Pack check: "
              << htmlEscaped(in_.pack) << "</title>\n<style>" << kStyle << "</style></head><body>\n";
        html_ << "<h1>Pack check: <code>" << htmlEscaped(in_.pack) << "</code></h1>\n";
        // In a strict run warnings count as problems: 2 problems and 3 warnings read "5 problems,
        // 0 warnings", otherwise "2 problems, 3 warnings".
        const size_t warnings = p ? p->warnings.size() : 0;
        html_ << "<p class=\"summary\">" << in_.records << " records, "
              << in_.problems.size() + (in_.strict ? warnings : 0) << " problems, " << (in_.strict ? 0 : warnings)
              << " warnings";
        if (p) {
            char cost[96];
            std::snprintf(cost, sizeof cost, "; %zu cards and pages predicted in %.1f s", p->cards.size(), p->seconds);
            html_ << cost;
        }
        html_
            << ".</p>\n<p>Each score is the share of views in which the realistic camera's card was found the way its "
               "scene searches ("
            << kAdvisedScore
            << " advised). Beside each card its trained features as a heat map, "
               "sparse <span class=\"legend\"></span> dense; white dots are the features.</p>\n";
        problems();
        if (!p) html_ << "<p>Recognition was not predicted in this run.</p>\n";
        if (p) {
            weakest();
            for (int step = 1; step <= pl::kSteps; ++step)
                if (!stepSection(step, error)) return false;
            warningLines();
        }
        html_ << "</body></html>\n";
        return folder_.write("index.html", html_.str(), error);
    }

private:
    void problems() {
        html_ << "<h2 id=\"problems\">Problems</h2>\n";
        const size_t recognition = in_.prediction ? in_.prediction->warnings.size() : 0;
        if (in_.problems.empty())
            html_ << "<p>No problem with the records and files.</p>\n";
        else
            lineList(in_.problems, "problem");
        // The link has a target whenever this text appears: warnings need a prediction, and with
        // one the warnings section follows at the end.
        if (recognition > 0)
            html_ << "<p>" << recognition << " recognition lines (" << (in_.strict ? "problems" : "warnings")
                  << "): the cards below " << kAdvisedScore
                  << " next, <a href=\"#warnings\">every line</a> at the end.</p>\n";
    }

    void warningLines() {
        const auto& lines = in_.prediction->warnings;
        html_ << "<h2 id=\"warnings\">Recognition " << (in_.strict ? "problems" : "warnings") << "</h2>\n";
        if (lines.empty()) {
            html_ << "<p>None.</p>\n";
            return;
        }
        html_ << "<details><summary>" << lines.size() << " lines</summary>\n";
        lineList(lines, in_.strict ? "problem" : "warning");
        html_ << "</details>\n";
    }

    // The lines are escaped because they quote names from the pack. The kind goes in as it is, so
    // it has to be a plain class name.
    void lineList(const std::vector<std::string>& lines, const char* kind) {
        html_ << "<ul class=\"lines\">\n";
        for (auto& l : lines) html_ << "<li class=\"" << kind << "\">" << htmlEscaped(l) << "</li>\n";
        html_ << "</ul>\n";
    }

    void weakest() {
        const auto& cards = in_.prediction->cards;
        std::vector<size_t> low;
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].score < kAdvisedScore) low.push_back(i);
        // Worst first, and stable, so equal scores keep the order of the pack. Indices are sorted
        // rather than cards, because the links need them.
        std::stable_sort(low.begin(), low.end(), [&](size_t a, size_t b) { return cards[a].score < cards[b].score; });
        html_ << "<h2 id=\"weakest\">Below " << kAdvisedScore << "</h2>\n";
        if (low.empty()) {
            html_ << "<p>Every card and page scores " << kAdvisedScore << " or more.</p>\n";
            return;
        }
        html_ << "<ul class=\"weak\">\n";
        for (size_t i : low)
            html_ << "<li><a href=\"#card-" << i << "\">" << htmlEscaped(cards[i].where) << "</a> <code>"
                  << htmlEscaped(cards[i].asset) << "</code>: " << cards[i].score << ", "
                  << htmlEscaped(cards[i].reason) << "</li>\n";
        html_ << "</ul>\n";
    }

    bool stepSection(int step, std::string& error) {
        const auto& cards = in_.prediction->cards;
        // Selects cards by exact rule name and by a piece of the label, both written in
        // pack_recognition.cpp. If either text changes there, the card drops out of its grid here
        // without an error. Unit 0 stands for the step's own cards.
        auto of = [&](int unit, const std::string& rule, const char* kind) {
            std::vector<size_t> out;
            for (size_t i = 0; i < cards.size(); ++i)
                if (cards[i].step == step && cards[i].unit == unit && cards[i].rule == rule &&
                    cards[i].where.find(kind) != std::string::npos)
                    out.push_back(i);
            return out;
        };
        const auto unitCards = of(0, "card viewer", "unit card"), cameraCards = of(0, "card viewer", "camera card");
        bool any = !unitCards.empty() || !cameraCards.empty();
        // A step gets its heading as soon as it has a unit table or a card, and is skipped without
        // error otherwise.
        for (auto& u : in_.prediction->units) any = any || u.step == step;
        for (auto& c : cards) any = any || c.step == step;
        if (!any) return true;
        html_ << "<h2 id=\"step-" << step << "\">Step " << step << "</h2>\n";
        if (!grid("Unit cards", unitCards, error) || !grid("Camera cards", cameraCards, error)) return false;
        for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit) {
            const auto pages = of(unit, "reading finder", "reading page"),
                       colouring = of(unit, "colouring", "colouring page");
            // A table can exist without any card, when the unit's pages were all too small to
            // predict, so it counts on its own for showing the unit.
            const Confusion* confusion = nullptr;
            for (auto& u : in_.prediction->units)
                if (u.step == step && u.unitNumber == unit) confusion = &u;
            if (pages.empty() && colouring.empty() && !confusion) continue;
            html_ << "<h3 id=\"step-" << step << "-unit-" << unit << "\">Step " << step << " Unit " << unit
                  << "</h3>\n";
            if (confusion) confusionTable(*confusion);
            if (!grid("Reading pages", pages, error)) return false;
            if (!grid("Colouring page", colouring, error)) return false;
            if (!colouring.empty()) colouringTable(colouring);
        }
        return true;
    }

    bool grid(const char* title, const std::vector<size_t>& which, std::string& error) {
        // Nothing to show is a success; false is kept for a file that could not be written.
        if (which.empty()) return true;
        html_ << "<h4>" << title << "</h4>\n<div class=\"grid\">\n";
        for (size_t i : which)
            if (!figure(i, error)) return false;
        html_ << "</div>\n";
        return true;
    }

    // The index of the card ties everything together: it names the anchor that the weakest list
    // links to and both picture files, card-7.png and card-7-heat.png. Their bytes are on disk
    // before the HTML mentions them.
    bool figure(size_t i, std::string& error) {
        const CardScore& c = in_.prediction->cards[i];
        const CardPictures pics = drawCard(c, buffer_);
        const std::string base = std::string(kPictures) + "/card-" + std::to_string(i);
        const bool low = c.score < kAdvisedScore;
        html_ << "<figure class=\"card" << (low ? " low" : "") << "\" id=\"card-" << i << "\"><div class=\"pics\">";
        if (!pics.thumb.empty()) {
            if (!folder_.write(base + ".png", pics.thumb, error) ||
                !folder_.write(base + "-heat.png", pics.heat, error))
                return false;
            // The second character tells the two suffixes apart: it is h only in the heat map's,
            // whose alt text then names the features.
            for (const char* suffix : {".png", "-heat.png"})
                html_ << "<img src=\"" << base << suffix << "\" width=\"" << pics.width << "\" height=\"" << pics.height
                      << "\" alt=\"" << htmlEscaped(c.asset) << (suffix[1] == 'h' ? " features" : "") << "\">";
        }
        html_ << "</div>\n<figcaption><span class=\"score\">" << c.score << "</span> <b>" << htmlEscaped(c.where)
              << "</b> <code>" << htmlEscaped(c.asset) << "</code><br>found in " << c.found << " of " << c.views
              << " views by the " << htmlEscaped(c.rule) << ", " << c.keypoints.size() << " features";
        if (!c.reason.empty()) html_ << "<br><span class=\"reason\">" << htmlEscaped(c.reason) << "</span>";
        html_ << "</figcaption></figure>\n";
        return true;
    }

    // Page shown by page announced, as shares of the announcement windows.
    void confusionTable(const Confusion& u) {
        html_
            << "<table class=\"confusion\"><caption>Reading finder: page shown (rows) by page announced (columns), share of "
            << u.windows << " announcement windows each</caption>\n<tr><th>shown \\ announced</th>";
        for (size_t j = 0; j < u.pages.size(); ++j)
            html_ << "<th>" << j + 1 << " " << htmlEscaped(u.pages[j]) << "</th>";
        html_ << "<th>none</th></tr>\n";
        for (size_t i = 0; i < u.counts.size(); ++i) {
            html_ << "<tr><th>" << i + 1 << " " << htmlEscaped(u.pages[i]) << "</th>";
            for (size_t j = 0; j < u.counts[i].size(); ++j) {
                const int n = u.counts[i][j];
                const bool none = j == u.pages.size();
                // The diagonal is marked right even at 0 %. Elsewhere more than 1 % is bad, the
                // same limit as for the warnings, so 1 of 8 windows is marked; the none column
                // stays plain.
                const char* cls = i == j ? "right" : !none && n * 100 > u.windows ? "bad" : "";
                html_ << "<td class=\"" << cls << "\" title=\"" << n << " of " << u.windows << "\">"
                      << percent(n, u.windows) << "</td>";
            }
            html_ << "</tr>\n";
        }
        html_ << "</table>\n";
    }

    // The colouring scene trains its one page: found or not.
    void colouringTable(const std::vector<size_t>& which) {
        html_ << "<table class=\"confusion\"><caption>Colouring rule: page shown (rows), share of views</caption>\n"
                 "<tr><th>shown</th><th>found</th><th>not found</th></tr>\n";
        for (size_t i : which) {
            const CardScore& c = in_.prediction->cards[i];
            // Coloured by the rounded score, so that the cell agrees with the frame of the card
            // above it.
            html_ << "<tr><th>" << htmlEscaped(c.asset) << "</th><td class=\""
                  << (c.score >= kAdvisedScore ? "right" : "bad") << "\">" << percent(c.found, c.views) << "</td><td>"
                  << percent(c.views - c.found, c.views) << "</td></tr>\n";
        }
        html_ << "</table>\n";
    }

    const PackReportInput& in_;
    const ReportFolder& folder_;
    std::ostringstream html_;
    std::vector<uchar> buffer_;
};

}  // namespace

// Goes through the text once, so an ampersand it has added is not escaped again: a<b&c becomes
// a&lt;b&amp;c. Quotes are covered because the text also goes into attributes, and UTF-8 bytes
// pass unchanged.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += ch;
        }
    return out;
}

bool writePackReport(const std::string& dir, const PackReportInput& input, std::string& error) {
    std::error_code ec;
    if (dir.empty()) {
        error = "the report needs a folder";
        return false;
    }
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = dir + " is not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    // Gives the link-free root that ReportFolder needs. It also reports a folder that could not be
    // made, because it fails on a missing path and replaces the earlier error code.
    const fs::path root = fs::canonical(dir, ec);
    if (ec) {
        error = "cannot make the folder " + dir + ": " + ec.message();
        return false;
    }
    const fs::path pictures = root / kPictures;
    fs::create_directories(pictures, ec);
    const fs::path resolved = fs::weakly_canonical(pictures, ec);
    // An existing pictures entry may be a link. Once resolved, its parent has to be the root
    // itself: a link to /tmp/x has the parent /tmp and is refused.
    if (ec || !fs::is_directory(resolved) || resolved.parent_path() != root) {
        error = "refusing to write " + pictures.string() + ": it is not a folder inside " + root.string();
        return false;
    }
    // Made only now, when the pictures folder exists, because opening a file for writing does not
    // create the folders above it.
    const ReportFolder folder(root);
    return Page(input, folder).write(error);
}

}  // namespace pagelens
