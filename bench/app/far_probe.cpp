// Local probe (not committed): far frames searched with a window layout and ORB setting given.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <thread>

#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"
#include "platform/media/matrix_bridge.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_views.h"
#include "recognition/search_windows.h"

namespace {
// One entry of the layout: the window's size as a share of the frame in both directions, its
// enlargement, and how many windows lie across and down.
struct Grid {
    double share, zoom;
    int across, down;
};
// Settings taken from the command line. main fills them before the workers start and nothing
// changes them afterwards, so the threads read them without a lock.
struct Opt {
    int views = 8, threads = 4, fast = 20, features = 1000, levels = 8, edge = 31, every = 1;
    double sharpen = 1.5, radius = 1, scale = 1.2;
    std::string layout = "0.5x2:3,0.6667x1.5:2,0.3333x3:3";
    std::string dump;
    bool refineAround = false, pages = true, cards = true, other = true, exact = false, straightWhole = true;
} o;

// Reads comma-separated entries of the form share x zoom : across, with an optional x down.
// "0.5x2:3" gives half-size windows at zoom 2 in a 3 by 3 grid, "0.5x2:3x2" the same windows 3
// across and 2 down. An entry that doesn't parse is skipped without a message.
std::vector<Grid> parse(const std::string& s) {
    std::vector<Grid> g;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) {
        Grid x{};
        int d = 0;
        // Three converted values are enough: without the fourth, d keeps its 0 and the grid
        // becomes square.
        if (std::sscanf(item.c_str(), "%lfx%lf:%dx%d", &x.share, &x.zoom, &x.across, &d) >= 3) {
            x.down = d > 0 ? d : x.across;
            g.push_back(x);
        }
    }
    return g;
}

// Lays out the grids in the order the layout names them. That order matters, because search0 stops
// at the first window with a hit. The default layout gives 9 + 4 + 9 = 22 windows.
std::vector<pl::SearchWindow> windowsOf(cv::Size f) {
    std::vector<pl::SearchWindow> out;
    for (const Grid& g : parse(o.layout)) {
        const int w = int(std::lround(f.width * g.share)), h = int(std::lround(f.height * g.share));
        std::vector<pl::SearchWindow> grid;
        for (int j = 0; j < g.down; ++j)
            for (int i = 0; i < g.across; ++i) {
                // The first window touches the left edge and the last one the right edge. With a
                // width of 640, a share of 0.5 and 3 across, x is 0, 160 and 320. A single window
                // is centred, which also avoids dividing by across - 1 = 0.
                const int x = g.across > 1 ? int(std::lround(double(f.width - w) * i / (g.across - 1))) : (f.width - w) / 2;
                const int y = g.down > 1 ? int(std::lround(double(f.height - h) * j / (g.down - 1))) : (f.height - h) / 2;
                grid.push_back({cv::Rect(x, y, w, h), g.zoom});
            }
        out.insert(out.end(), grid.begin(), grid.end());
    }
    return out;
}

// The same picture twice: rgba is what the camera films, prepared is the BGR copy the detector is
// trained on. page feeds the --cards and --pages filters.
struct Card {
    cv::Mat rgba, prepared;
    bool page;
};

// CPU time of the calling thread in milliseconds, so waiting and the other workers' load don't
// count. Only differences taken on one thread mean anything.
double cpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Counts of one worker, summed into one total at the end. found and off exclude each other here: a
// hit goes to one or the other by its corner error. The byWidth arrays split the frames into five
// bins of 5 % of the frame width, starting at 10 %.
struct Tally {
    long frames = 0, found = 0, off = 0, other = 0, windows = 0, wholeHits = 0;
    double ms = 0, windowMs = 0;
    long byWidth[5] = {}, byWidthFound[5] = {};
    std::vector<long> perWindow;
};

// Mean distance in pixels between the found and the true corners. Both must list the four corners
// in the same order.
double err(const std::vector<cv::Point2f>& c, const std::array<cv::Point2f, 4>& t) {
    double s = 0;
    for (int i = 0; i < 4; ++i) s += cv::norm(c[i] - t[i]);
    return s / 4;
}

// Searches one grey frame for the pattern of the detector it is given. Each worker owns one,
// because every search overwrites the picture, keypoint and descriptor buffers held here.
struct Searcher {
    cv::Ptr<cv::Feature2D> orb;
    pl::SearchWindows sw;
    pl::PatternViews views;
    cv::Mat pic, h;
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    pl::PatternTrackingInfo info;
    int lastWindow = -1;
    double windowMs = 0;
    long windows = 0;
    Searcher() {
        // An empty orb is the switch search0 tests: the windows then go to the find overload that
        // receives no keypoints.
        if (o.exact) {
            orb = nullptr;
        } else {
            orb = cv::ORB::create(o.features, float(o.scale), o.levels, o.edge, 0, 2, cv::ORB::HARRIS_SCORE, 31, o.fast);
        }
        sw.sharpening = float(o.sharpen);
        sw.sharpenRadius = float(o.radius);
    }
    // true, and corners in frame
    bool search(pl::PatternDetector& d, const cv::Mat& grey, const std::vector<pl::SearchWindow>& ws, int minimum,
                std::vector<cv::Point2f>& corners) {
        // The refinement can only replace the corners, never the verdict. If the closer look finds
        // nothing, the corners from search0 stay and the frame still counts as a hit.
        const bool hit = search0(d, grey, ws, minimum, corners);
        if (!hit || !o.refineAround) return hit;
        sw.setFrameSize(grey.size());
        const pl::SearchWindow w = sw.around(corners);
        // A window that hardly enlarges the card would show nothing new, so the second detection
        // is skipped.
        if (w.zoom <= 1.01) return hit;
        sw.cut(grey, w, pic);
        orb->detectAndCompute(pic, cv::noArray(), kp, desc);
        int index, view;
        if (views.find(pic, kp, desc, minimum, h, index, view))
            cv::perspectiveTransform(d.pattern().points2d, corners, pl::SearchWindows::toFrame(w, h));
        return hit;
    }
    // Tries three stages and returns at the first hit: the detector on the whole frame, the
    // pattern's views on the whole frame, then the windows in order. lastWindow stays -1 for a
    // whole-frame hit, which is how main tells the two apart.
    bool search0(pl::PatternDetector& d, const cv::Mat& grey, const std::vector<pl::SearchWindow>& ws, int minimum,
                std::vector<cv::Point2f>& corners) {
        lastWindow = -1;
        // The worker passes its card's detector and another card's detector through the same
        // Searcher, and find takes no detector, so the views must be pointed at the current one
        // before the first find.
        views.follow(d);
        int index, view;
        if (o.straightWhole && d.findPattern(grey, info, minimum)) {
            corners = info.points2d;
            return true;
        }
        if (views.find(grey, minimum, h, index, view)) {
            cv::perspectiveTransform(d.pattern().points2d, corners, h);
            return true;
        }
        for (size_t i = 0; i < ws.size(); ++i) {
            // The window timing covers the cut, the features and the matching; the two whole-frame
            // stages lie outside it.
            const double t0 = cpu();
            sw.cut(grey, ws[i], pic);
            bool hit;
            if (orb) {
                orb->detectAndCompute(pic, cv::noArray(), kp, desc);
                hit = views.find(pic, kp, desc, minimum, h, index, view);
            } else {
                hit = views.find(pic, minimum, h, index, view);
            }
            windowMs += cpu() - t0;
            ++windows;
            if (hit) {
                lastWindow = int(i);
                // h is relative to the enlarged cut. toFrame turns it into frame coordinates,
                // without which the corners couldn't be compared with the true ones.
                cv::perspectiveTransform(d.pattern().points2d, corners, pl::SearchWindows::toFrame(ws[i], h));
                return true;
            }
        }
        return false;
    }
};

// Loads the cards of three steps and the reading pages of up to ten units each. Missing pictures
// are left out, so a card's index is its place among those that loaded, and main seeds the card's
// views with that index.
std::vector<Card> loadCards() {
    std::vector<Card> cards;
    pl::Engine engine;
    pl::AssetLoader loader(pl::demoPackDir());
    auto add = [&](const pl::PictureRef& p, bool page) {
        if (!p) return;
        Card c;
        cv::Mat m;
        pl::pictureToMat(*p, m);
        if (m.channels() == 3)
            cv::cvtColor(m, c.rgba, cv::COLOR_RGB2RGBA);
        else
            c.rgba = m;
        // Trained from the same pixels that are filmed, only reordered to BGR.
        cv::cvtColor(c.rgba, c.prepared, cv::COLOR_RGBA2BGR);
        c.page = page;
        cards.push_back(c);
    };
    for (int step = 1; step <= 3; ++step) {
        auto* rec = pl::createStepLevel(engine, loader, step);
        for (auto& c : rec->cardImages) add(c, false);
        for (auto& c : rec->cameraUnlockImages) add(c, false);
        for (int unit = 1; unit <= 10; ++unit) {
            auto* u = pl::createUnitLevel(engine, loader, step, unit);
            if (!u) continue;
            for (auto& p : u->tex2DReadingPatterns) add(p, true);
        }
    }
    return cards;
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Returns the text after the option's name, or null when the argument doesn't start with
        // it. Arguments that match nothing are ignored.
        auto v = [&](const char* n) { return std::strncmp(a, n, std::strlen(n)) == 0 ? a + std::strlen(n) : nullptr; };
        if (auto x = v("--views=")) o.views = std::atoi(x);
        if (auto x = v("--threads=")) o.threads = std::atoi(x);
        if (auto x = v("--fast=")) o.fast = std::atoi(x);
        if (auto x = v("--features=")) o.features = std::atoi(x);
        if (auto x = v("--levels=")) o.levels = std::atoi(x);
        if (auto x = v("--edge=")) o.edge = std::atoi(x);
        if (auto x = v("--scale=")) o.scale = std::atof(x);
        if (auto x = v("--every=")) o.every = std::atoi(x);
        if (auto x = v("--sharpen=")) o.sharpen = std::atof(x);
        if (auto x = v("--radius=")) o.radius = std::atof(x);
        if (auto x = v("--layout=")) o.layout = x;
        if (auto x = v("--dump=")) o.dump = x;
        if (!std::strcmp(a, "--exact")) o.exact = true;
        if (!std::strcmp(a, "--around")) o.refineAround = true;
        // Each of these two flags switches the other kind off, so giving both leaves nothing to
        // search.
        if (!std::strcmp(a, "--cards")) o.pages = false;
        if (!std::strcmp(a, "--pages")) o.cards = false;
        if (!std::strcmp(a, "--no-other")) o.other = false;
        if (!std::strcmp(a, "--no-straight")) o.straightWhole = false;
    }
    // cpu() sees only the calling thread, so OpenCV must not hand work to threads of its own.
    cv::setNumThreads(1);
    pl::Log::setStderr(false);
    const std::vector<Card> cards = loadCards();
    const auto ws = windowsOf({640, 480});
    std::printf("layout %s: %zu windows; fast %d features %d levels %d edge %d %s\n", o.layout.c_str(), ws.size(),
                o.fast, o.features, o.levels, o.edge, o.exact ? "(exact default)" : "");
    Tally all;
    all.perWindow.assign(ws.size(), 0);
    std::mutex mu;
    std::atomic<int> next{0};
    std::vector<std::thread> th;
    for (int w = 0; w < o.threads; ++w)
        th.emplace_back([&] {
            Searcher s;
            Tally t;
            t.perWindow.assign(ws.size(), 0);
            // The atomic counter hands each card to exactly one worker, and faster workers simply
            // take more of them.
            for (int i; (i = next++) < int(cards.size());) {
                if (i % o.every) continue;
                const Card& c = cards[size_t(i)];
                if ((c.page && !o.pages) || (!c.page && !o.cards)) continue;
                // Seeded by the card's index and not by the worker, so a card gets the same views
                // whatever the number of threads. The card fills 15 to 35 % of the frame's width.
                pl::CardViews far({640, 480}, pl::mixSeed(4048, std::uint64_t(i)), "webcam", [] {
                    pl::ViewRanges r;
                    r.minWidthShare = 0.15f;
                    r.maxWidthShare = 0.35f;
                    return r;
                }());
                pl::PatternDetector d(nullptr, nullptr, nullptr, true, true), od(nullptr, nullptr, nullptr, true, true);
                pl::Pattern p, op;
                d.buildPatternFromImage(c.prepared, p);
                d.train(p);
                // The next card in the list, wrapping at the end. Its pattern is searched for in
                // this card's frames to count false finds.
                const Card& oc = cards[size_t((i + 1) % int(cards.size()))];
                od.buildPatternFromImage(oc.prepared, op);
                od.train(op);
                cv::Mat frame, grey;
                std::vector<cv::Point2f> corners;
                for (int k = 0; k < o.views; ++k) {
                    const pl::CardView view = far.film(c.rgba, k, frame);
                    cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
                    float minx = 1e9, maxx = -1e9;
                    for (auto& q : view.corners) minx = std::min(minx, q.x), maxx = std::max(maxx, q.x);
                    // The true width decides the bin: 176 px of 640 is 0.275, which gives 3.5 and
                    // so bin 3, the 25-30 % column. Widths beyond either end fall into the outer
                    // bins.
                    const int bin = std::clamp(int(((maxx - minx) / 640 - 0.1) / 0.05), 0, 4);
                    ++t.frames;
                    ++t.byWidth[bin];
                    const double t0 = cpu();
                    if (s.search(d, grey, ws, 20, corners)) {
                        // A hit whose corners lie more than 10 px off on average counts as off,
                        // not as found.
                        if (err(corners, view.corners) <= 10) {
                            ++t.found;
                            ++t.byWidthFound[bin];
                            if (s.lastWindow >= 0) ++t.perWindow[size_t(s.lastWindow)];
                            else ++t.wholeHits;
                        } else {
                            ++t.off;
                            if (!o.dump.empty()) std::printf("off card %d view %d err %.1f window %d\n", i, k, err(corners, view.corners), s.lastWindow);
                        }
                    } else if (!o.dump.empty()) {
                        char name[256];
                        std::snprintf(name, sizeof name, "%s/miss_%03d_%d_w%d.png", o.dump.c_str(), i, k, int(maxx - minx));
                        cv::Mat bgr;
                        cv::cvtColor(frame, bgr, cv::COLOR_RGBA2BGR);
                        cv::imwrite(name, bgr);
                    }
                    t.ms += cpu() - t0;
                    // The lower minimum of 8 makes a false find easier, so this counts the harder
                    // case. It runs after ms is taken and so doesn't add to the time per frame.
                    if (o.other && s.search(od, grey, ws, 8, corners)) ++t.other;
                }
            }
            // Held to the end of the thread's function, so the workers add their totals one at a
            // time.
            std::lock_guard<std::mutex> l(mu);
            all.frames += t.frames, all.found += t.found, all.off += t.off, all.other += t.other, all.ms += t.ms;
            all.wholeHits += t.wholeHits;
            all.windowMs += s.windowMs, all.windows += s.windows;
            for (int b = 0; b < 5; ++b) all.byWidth[b] += t.byWidth[b], all.byWidthFound[b] += t.byWidthFound[b];
            for (size_t q = 0; q < ws.size(); ++q) all.perWindow[q] += t.perWindow[q];
        });
    for (auto& x : th) x.join();
    // The time per window averages the windows of both searches, the card's own and the other
    // card's, while the time per frame covers the card's own search alone.
    std::printf("frames %ld found %.1f %% off %ld other(min8) %ld | whole %ld | ms/frame %.1f, ms/window %.2f\n",
                all.frames, 100.0 * all.found / all.frames, all.off, all.other, all.wholeHits, all.ms / all.frames,
                all.windowMs / std::max(1L, all.windows));
    std::printf("by width: ");
    for (int b = 0; b < 5; ++b)
        std::printf("%d-%d%%: %ld/%ld (%.1f)  ", 10 + 5 * b, 15 + 5 * b, all.byWidthFound[b], all.byWidth[b],
                    100.0 * all.byWidthFound[b] / std::max(1L, all.byWidth[b]));
    std::printf("\nper window: ");
    for (size_t q = 0; q < ws.size(); ++q) std::printf("%ld ", all.perWindow[q]);
    std::printf("\n");
    return 0;
}
