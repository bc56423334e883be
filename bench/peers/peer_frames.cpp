// peer_frames OUT [--near=N] [--far=N] [--far-pages=N] [--reading=N] [--pack DIR] [--check]: a fixed,
// seeded set of frames of the demo pack's cards and pages as the realistic camera ("webcam"
// look) films them, for running pagelens and other trackers on the very same pictures.
//
//   OUT/patterns/NAME.png        every picture as its scene trains it (blue, green, red)
//   OUT/near/CARD/KKK.png        unit and camera cards held near: 30-75 % of the width, N each
//   OUT/far/CARD/KKK.png         cards (N each) and reading pages (--far-pages each) at arm's
//                                length: 15-35 % of the width, anywhere in the frame
//   OUT/reading/UNIT/PAGE-KKK.png  reading pages held near, N each, searched with their unit's pages
//   beside each frame KKK.json   {"pattern", "index", "corners"}: the truth
//   OUT/frames.json              every group: its set, patterns (in search order), frames
//
// --check reads every frame written back and fails when its picture does not lie where its truth
// says (the pattern warped onto the truth correlates with the frame, and better than when turned).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"
#include "platform/media/matrix_bridge.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string out;
    std::string pack;
    int near = 6;
    int far = 6;
    int farPages = 1;
    int reading = 2;
    bool check = false;
};

struct Picture {
    std::string name;  // "S1U03-card", file name without ".png"
    cv::Mat rgba;
};

struct Group {
    std::string set, name;
    std::vector<int> patterns;  // indices into the pictures
};

// Arm's length at a laptop: a 9 cm card at 40-60 cm.
pl::ViewRanges farRanges() {
    pl::ViewRanges r;
    r.minWidthShare = 0.15f;
    r.maxWidthShare = 0.35f;
    return r;
}

bool parse(int argc, char** argv, Options& o) {
    auto count = [](const char* arg, const char* name, int& into) {
        const size_t n = std::strlen(name);
        if (std::strncmp(arg, name, n) != 0) return false;
        char* end = nullptr;
        const long v = std::strtol(arg + n, &end, 10);
        if (end == arg + n || *end || v < 0 || v > 1000) {
            std::fprintf(stderr, "peer_frames: %s wants a count from 0 to 1000\n", name);
            std::exit(2);
        }
        into = int(v);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (count(a, "--near=", o.near) || count(a, "--far=", o.far) || count(a, "--far-pages=", o.farPages) ||
            count(a, "--reading=", o.reading))
            continue;
        if (std::strcmp(a, "--check") == 0) {
            o.check = true;
            continue;
        }
        if (std::strcmp(a, "--pack") == 0 && i + 1 < argc) {
            o.pack = argv[++i];
            continue;
        }
        if (a[0] == '-' || !o.out.empty()) return false;
        o.out = a;
    }
    return !o.out.empty();
}

class Writer {
public:
    explicit Writer(std::string out) : out_(std::move(out)) {}

    int addPicture(const std::string& name, const pl::PictureRef& picture) {
        if (!picture) return -1;
        cv::Mat m, rgba;
        pl::pictureToMat(*picture, m);
        if (m.channels() == 3)
            cv::cvtColor(m, rgba, cv::COLOR_RGB2RGBA);
        else
            rgba = m;
        // The scenes train the picture's blue, green, red; `recognise` reads a pattern file so.
        cv::cvtColor(rgba, bgr_, cv::COLOR_RGBA2BGR);
        if (!cv::imwrite(out_ + "/patterns/" + name + ".png", bgr_)) return -1;
        pictures_.push_back({name, rgba});
        return int(pictures_.size()) - 1;
    }

    // Views [0, count) of picture `shown` as group `g` searches it; `prefix` names the files.
    bool film(const Group& g, pl::CardViews& views, int shown, int count, const std::string& prefix,
              nlohmann::json& frames) {
        const std::string dir = out_ + "/" + g.set + "/" + g.name;
        std::error_code ec;
        fs::create_directories(dir, ec);
        int index = -1;
        for (size_t i = 0; i < g.patterns.size(); ++i)
            if (g.patterns[i] == shown) index = int(i);
        for (int k = 0; k < count; ++k) {
            const pl::CardView view = views.film(pictures_[size_t(shown)].rgba, k, frame_);
            cv::cvtColor(frame_, bgr_, cv::COLOR_RGBA2BGR);
            char stem[32];
            std::snprintf(stem, sizeof stem, "%03d", k);
            const std::string base = dir + "/" + prefix + stem;
            if (!cv::imwrite(base + ".png", bgr_)) return false;
            nlohmann::json truth;
            truth["pattern"] = pictures_[size_t(shown)].name;
            truth["index"] = index;
            for (const cv::Point2f& c : view.corners) truth["corners"].push_back({c.x, c.y});
            std::ofstream(base + ".json") << truth.dump() << "\n";
            truth["file"] = g.set + "/" + g.name + "/" + prefix + stem + ".png";
            frames.push_back(truth);
        }
        return true;
    }

    const Picture& picture(int i) const { return pictures_[size_t(i)]; }

private:
    std::string out_;
    std::vector<Picture> pictures_;
    cv::Mat frame_, bgr_;
};

// Correlation of the frame with the pattern drawn onto `corners`, over the pattern's area.
double correlation(const cv::Mat& frameGrey, const cv::Mat& patternGrey, const std::vector<cv::Point2f>& corners) {
    const float w = float(patternGrey.cols), h = float(patternGrey.rows);
    const std::vector<cv::Point2f> from{{0, 0}, {w, 0}, {w, h}, {0, h}};
    const cv::Mat homography = cv::getPerspectiveTransform(from, corners);
    cv::Mat warped, mask;
    cv::warpPerspective(patternGrey, warped, homography, frameGrey.size());
    cv::warpPerspective(cv::Mat(patternGrey.size(), CV_8UC1, cv::Scalar(255)), mask, homography, frameGrey.size());
    mask = mask > 250;
    cv::Scalar fm, fs, wm, ws;
    cv::meanStdDev(frameGrey, fm, fs, mask);
    cv::meanStdDev(warped, wm, ws, mask);
    cv::Mat a, b;
    frameGrey.convertTo(a, CV_32F, 1, -fm[0]);
    warped.convertTo(b, CV_32F, 1, -wm[0]);
    const double n = double(cv::countNonZero(mask));
    if (n < 100 || fs[0] * ws[0] <= 0) return 0;
    return cv::mean(a.mul(b), mask)[0] / (fs[0] * ws[0]);
}

// Every frame of the index read back with its truth: false, naming the first that is off.
bool checkFrames(const std::string& out, const nlohmann::json& groups) {
    cv::Mat frame, pattern;
    long checked = 0;
    for (const auto& g : groups)
        for (const auto& f : g["frames"]) {
            const std::string file = f["file"].get<std::string>();
            std::ifstream in(out + "/" + file.substr(0, file.size() - 4) + ".json");
            const nlohmann::json truth = nlohmann::json::parse(in, nullptr, false);
            frame = cv::imread(out + "/" + file, cv::IMREAD_GRAYSCALE);
            pattern = cv::imread(out + "/patterns/" + truth.value("pattern", "") + ".png", cv::IMREAD_GRAYSCALE);
            if (truth.is_discarded() || frame.empty() || pattern.empty() || truth["corners"].size() != 4) {
                std::fprintf(stderr, "peer_frames: %s or its truth is unreadable\n", file.c_str());
                return false;
            }
            std::vector<cv::Point2f> corners;
            for (const auto& c : truth["corners"]) corners.emplace_back(c[0].get<float>(), c[1].get<float>());
            std::vector<cv::Point2f> turned(corners.begin() + 1, corners.end());
            turned.push_back(corners[0]);
            const double right = correlation(frame, pattern, corners), wrong = correlation(frame, pattern, turned);
            if (right < 0.4 || right < wrong + 0.2) {
                std::fprintf(stderr, "peer_frames: %s: the truth is off (correlation %.2f, turned %.2f)\n",
                             file.c_str(), right, wrong);
                return false;
            }
            ++checked;
        }
    std::printf("peer_frames: %ld frames checked against their truth\n", checked);
    return true;
}

std::string name(const char* format, int a, int b, int c = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: peer_frames OUT [--near=N] [--far=N] [--far-pages=N] [--reading=N] [--pack DIR] [--check]\n");
        return 2;
    }
    pl::Log::setStderr(false);
    const std::string packDir = o.pack.empty() ? pl::demoPackDir() : o.pack;
    std::error_code ec;
    if (packDir.empty() || !fs::is_directory(packDir, ec)) {
        std::fprintf(stderr, "peer_frames: no content pack found (build the demo pack or give --pack)\n");
        return 1;
    }
    fs::create_directories(o.out + "/patterns", ec);
    if (ec) {
        std::fprintf(stderr, "peer_frames: cannot make %s: %s\n", o.out.c_str(), ec.message().c_str());
        return 1;
    }

    pl::Engine engine;
    pl::AssetLoader loader(packDir);
    Writer writer(o.out);
    std::vector<int> cards;
    std::vector<std::vector<int>> units;
    std::vector<std::string> unitNames;
    for (int step = 1; step <= 3; ++step) {
        auto* rec = pl::createStepLevel(engine, loader, step);
        if (!rec) continue;
        for (size_t u = 0; u < rec->cardImages.size(); ++u)
            if (int i = writer.addPicture(name("S%dU%02d-card", step, int(u) + 1), rec->cardImages[u]); i >= 0)
                cards.push_back(i);
        for (size_t c = 0; c < rec->cameraUnlockImages.size(); ++c)
            if (int i = writer.addPicture(name("S%d-camera%02d", step, int(c) + 1), rec->cameraUnlockImages[c]); i >= 0)
                cards.push_back(i);
        for (int unit = 1; unit <= 10; ++unit) {
            auto* u = pl::createUnitLevel(engine, loader, step, unit);
            if (!u) continue;
            std::vector<int> pages;
            for (size_t p = 0; p < u->tex2DReadingPatterns.size(); ++p)
                if (int i =
                        writer.addPicture(name("S%dU%02d-page%d", step, unit, int(p) + 1), u->tex2DReadingPatterns[p]);
                    i >= 0)
                    pages.push_back(i);
            if (pages.empty()) continue;
            units.push_back(pages);
            unitNames.push_back(name("S%dU%02d", step, unit));
        }
    }
    if (cards.empty() && units.empty()) {
        std::fprintf(stderr, "peer_frames: %s has no cards or reading pages\n", packDir.c_str());
        return 1;
    }

    nlohmann::json groups = nlohmann::json::array();
    long total = 0;
    auto add = [&](const Group& g, pl::CardViews& views, int shown, int count, const std::string& prefix,
                   nlohmann::json& entry) {
        if (!writer.film(g, views, shown, count, prefix, entry["frames"])) {
            std::fprintf(stderr, "peer_frames: cannot write frames in %s\n", o.out.c_str());
            std::exit(1);
        }
        total += count;
    };
    auto group = [&](const Group& g) {
        nlohmann::json entry{{"set", g.set}, {"name", g.name}, {"frames", nlohmann::json::array()}};
        for (int p : g.patterns) entry["patterns"].push_back("patterns/" + writer.picture(p).name + ".png");
        return entry;
    };
    // Each picture its own seed, so adding a card to the pack leaves the others' views as they were.
    std::uint64_t seedNumber = 0;
    auto views = [&](std::uint64_t base, const pl::ViewRanges& ranges) {
        return pl::CardViews({640, 480}, pl::mixSeed(base, seedNumber++), "webcam", ranges);
    };
    for (int c : cards) {
        const Group g{"near", writer.picture(c).name, {c}};
        nlohmann::json entry = group(g);
        pl::CardViews v = views(2501, {});
        add(g, v, c, o.near, "", entry);
        if (o.near) groups.push_back(entry);
    }
    std::vector<int> farPictures = cards;
    for (const auto& pages : units) farPictures.insert(farPictures.end(), pages.begin(), pages.end());
    for (size_t i = 0; i < farPictures.size(); ++i) {
        const int p = farPictures[i];
        const Group g{"far", writer.picture(p).name, {p}};
        nlohmann::json entry = group(g);
        pl::CardViews v = views(2502, farRanges());
        const int count = i < cards.size() ? o.far : o.farPages;
        add(g, v, p, count, "", entry);
        if (count) groups.push_back(entry);
    }
    for (size_t u = 0; u < units.size() && o.reading; ++u) {
        const Group g{"reading", unitNames[u], units[u]};
        nlohmann::json entry = group(g);
        for (size_t k = 0; k < units[u].size(); ++k) {
            pl::CardViews v = views(2503, {});
            add(g, v, units[u][k], o.reading, name("page%d-", int(k) + 1, 0), entry);
        }
        groups.push_back(entry);
    }
    std::ofstream(o.out + "/frames.json") << groups.dump(1) << "\n";
    std::printf("peer_frames: %ld frames of %zu cards and %zu units' pages in %s\n", total, cards.size(), units.size(),
                o.out.c_str());
    return o.check && !checkFrames(o.out, groups) ? 1 : 0;
}
