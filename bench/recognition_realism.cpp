// Recognition the way a child uses it: every unit card, camera card and reading page of the demo
// pack shown to the realistic camera ("webcam" look) in seeded views, searched with the card
// viewer's rule and the reading finder's rule; then the time to unlock, through the real card
// viewer on the engine clock (60 fps screen, 30 fps camera), for a card held still. Prints the
// tables, then times one realistic frame.
//
//   bench_recognition_realism [--views=N] [--threads=N] [--unlock-cards=N] [--swapped-grey]
//                             [--progress-power=X] [--card-contrast=X] [--write-frames=DIR]
//                             [--compare-check] [--check-views=N] [--same-views] [benchmark flags]
//
// --swapped-grey trains as the app did before the trained grey was fixed (the reference's blue
// weighed as red), for the before-and-after table. --progress-power sets the viewer's authored
// fill rate and --card-contrast pushes the cards' colours from grey, to measure what authoring
// and card design would change. --write-frames writes the frames of unit 1's
// card in every view as PNG files, to film with `pagelens play --camera DIR`, and stops.
// --compare-check runs `pack check`'s prediction with as many views too and prints both rates per
// card and how far apart they are (--check-views gives the check its own count), then stops; --same-views films every card in the check's views
// (one seed for all) instead of a seed of its own, so the two must agree exactly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/pack_recognition.h"
#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/camera_scene.h"
#include "arscenes/webcam_ar.h"
#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/card_views.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/canvas.h"
#include "recognition/pattern_detector.h"
#include "shell/data_control_manager.h"

namespace {

struct Options {
    int views = 12;
    int threads = 4;
    int unlockCards = 30;
    bool swappedGrey = false;
    float progressPower = 0;  // 0: the viewer's own
    float cardContrast = 1;   // the cards redrawn with their colours this much further from grey
    std::string writeFrames;
    bool compareCheck = false;
    int checkViews = 0;  // 0: as many as the bench
    bool sameViews = false;
} options;

constexpr float kFalseFoundPixels = 10;

enum Kind { UnitCard, CameraCard, ReadingPage, kKinds };
const char* const kKindNames[] = {"unit cards", "camera cards", "reading pages"};

struct Card {
    Kind kind;
    std::string name;
    std::string where;     // as `pack check` names it
    cv::Mat rgba;          // as the camera films it
    cv::Mat prepared;      // the reference as the scenes train it
    int unitGroup = -1;    // reading pages: index of their unit's six pages
    int indexInUnit = -1;
};

struct Pack {
    std::vector<Card> cards;
    std::vector<std::vector<int>> unitPages;  // card indices of each unit's reading pages
    std::vector<pl::PictureRef> stepCards[3];
};

std::string label(const char* format, int a, int b, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool addCard(Pack& pack, Kind kind, const std::string& name, const std::string& where, const pl::PictureRef& picture) {
    if (!picture) return false;
    Card c{kind, name, where, {}, {}};
    cv::Mat m;
    pl::pictureToMat(*picture, m);
    if (m.channels() == 3)
        cv::cvtColor(m, c.rgba, cv::COLOR_RGB2RGBA);
    else
        c.rgba = m;
    if (options.cardContrast != 1) {
        // What an author's stronger print would be: every colour pushed away from mid-grey.
        c.rgba.convertTo(c.rgba, CV_8UC4, options.cardContrast, 128 * (1 - options.cardContrast));
        cv::Mat opaque(c.rgba.size(), CV_8UC1, cv::Scalar(255));
        const int fromTo[] = {0, 3};
        cv::mixChannels(&opaque, 1, &c.rgba, 1, fromTo, 1);
    }
    cv::cvtColor(c.rgba, c.prepared, cv::COLOR_RGBA2BGR);
    pack.cards.push_back(std::move(c));
    return true;
}

bool loadPack(Pack& pack) {
    const std::string dir = pl::demoPackDir();
    if (dir.empty()) return false;
    pl::Engine engine;
    pl::AssetLoader loader(dir);
    for (int step = 1; step <= 3; ++step) {
        auto* rec = pl::createStepLevel(engine, loader, step);
        if (!rec) return false;
        for (size_t u = 0; u < rec->cardImages.size(); ++u) {
            if (!addCard(pack, UnitCard, label("S%dU%d card", step, int(u) + 1),
                         label("Step %d unit card %d", step, int(u) + 1), rec->cardImages[u]))
                return false;
            // The viewer trains the card as filmed (adjusted when the contrast option is set).
            auto trained = std::make_shared<pl::Picture>();
            pl::matToPicture(pack.cards.back().rgba, *trained);
            pack.stepCards[step - 1].push_back(trained);
        }
        for (size_t i = 0; i < rec->cameraUnlockImages.size(); ++i)
            addCard(pack, CameraCard, label("S%d camera %d", step, int(i) + 1),
                    label("Step %d camera card %d", step, int(i) + 1), rec->cameraUnlockImages[i]);
        for (int unit = 1; unit <= 10; ++unit) {
            auto* u = pl::createUnitLevel(engine, loader, step, unit);
            if (!u) continue;
            std::vector<int> group;
            for (size_t p = 0; p < u->tex2DReadingPatterns.size(); ++p) {
                if (!addCard(pack, ReadingPage, label("S%dU%d page %d", step, unit, int(p) + 1),
                             label("Step %d Unit %d reading page %d", step, unit, int(p) + 1), u->tex2DReadingPatterns[p]))
                    continue;
                pack.cards.back().unitGroup = int(pack.unitPages.size());
                pack.cards.back().indexInUnit = int(p);
                group.push_back(int(pack.cards.size()) - 1);
            }
            pack.unitPages.push_back(group);
        }
    }
    return !pack.cards.empty();
}

// The grey the trainer made before it was fixed: blue weighed as red.
void swapGrey(pl::PatternDetector& detector, const cv::Mat& prepared, pl::Pattern& p) {
    cv::cvtColor(prepared, p.grayImg, cv::COLOR_RGB2GRAY);
    detector.extractFeatures(p.grayImg, p.keypoints, p.descriptors);
}

void build(pl::PatternDetector& detector, const cv::Mat& prepared, pl::Pattern& p) {
    detector.buildPatternFromImage(prepared, p);
    if (options.swappedGrey) swapGrey(detector, prepared, p);
}

double cornerError(const std::vector<cv::Point2f>& found, const std::array<cv::Point2f, 4>& truth) {
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - truth[i]);
    return sum / 4;
}

struct Tally {
    long frames = 0;
    long found20 = 0, found8 = 0, false20 = 0, false8 = 0;
    double error20 = 0;  // sum over the true hits with minimum 20
    long readingFrames = 0, readingRight = 0, readingWrong = 0, readingFalse = 0;
    void add(const Tally& o) {
        frames += o.frames, found20 += o.found20, found8 += o.found8, false20 += o.false20, false8 += o.false8;
        error20 += o.error20;
        readingFrames += o.readingFrames, readingRight += o.readingRight, readingWrong += o.readingWrong;
        readingFalse += o.readingFalse;
    }
};

// One card in every view: the card viewer's rule at minimum 20 and 8 and, for a reading page,
// the reading finder's rule over its unit's six pages.
Tally measureCard(const Pack& pack, int index) {
    const Card& card = pack.cards[size_t(index)];
    // `pack check` films every card in the views of its default seed.
    pl::CardViews views({640, 480}, options.sameViews ? pl::CardViews().seed() : pl::mixSeed(2024, std::uint64_t(index)));
    pl::PatternDetector viewer(nullptr, nullptr, nullptr, true, true);
    pl::Pattern pattern;
    build(viewer, card.prepared, pattern);
    viewer.train(pattern);

    pl::PatternDetector reading(nullptr, nullptr, nullptr, true, false);
    std::vector<pl::Pattern> pages;
    if (card.kind == ReadingPage) {
        for (int i : pack.unitPages[size_t(card.unitGroup)]) {
            pl::Pattern p;
            build(reading, pack.cards[size_t(i)].prepared, p);
            p.index = int(pages.size());
            pages.push_back(p);
        }
        reading.MultiPatternTrain(pages);
    }

    Tally t;
    cv::Mat frame, grey;
    pl::PatternTrackingInfo info;
    for (int k = 0; k < options.views; ++k) {
        const pl::CardView view = views.film(card.rgba, k, frame);
        cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
        ++t.frames;
        for (int minimum : {20, 8}) {
            if (!viewer.findPattern(grey, info, minimum)) continue;
            const double e = cornerError(info.points2d, view.corners);
            const bool off = e > kFalseFoundPixels;
            if (minimum == 20) {
                ++t.found20;
                t.false20 += off;
                if (!off) t.error20 += e;
            } else {
                ++t.found8;
                t.false8 += off;
            }
        }
        if (card.kind == ReadingPage) {
            ++t.readingFrames;
            int found = -1;
            if (reading.findMultiPattern(frame, info, found, 14)) {
                if (found == card.indexInUnit) {
                    ++t.readingRight;
                    t.readingFalse += cornerError(info.points2d, view.corners) > kFalseFoundPixels;
                } else {
                    ++t.readingWrong;
                }
            }
        }
    }
    return t;
}

double pct(long a, long b) { return b > 0 ? 100.0 * double(a) / double(b) : 0.0; }

std::vector<Tally> measureAll(const Pack& pack) {
    std::vector<Tally> perCard(pack.cards.size());
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < std::max(1, options.threads); ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < int(pack.cards.size());) perCard[size_t(i)] = measureCard(pack, i);
        });
    for (auto& w : workers) w.join();
    return perCard;
}

void printRealismTable(const Pack& pack) {
    const std::vector<Tally> perCard = measureAll(pack);

    Tally kinds[kKinds], all;
    for (size_t i = 0; i < pack.cards.size(); ++i) kinds[pack.cards[i].kind].add(perCard[i]), all.add(perCard[i]);
    std::printf("Realistic camera (\"webcam\" look, 640 x 480), %d seeded views per card, %s grey%s\n", options.views,
                options.swappedGrey ? "SWAPPED (before the fix)" : "true",
                options.cardContrast != 1 ? ", cards with stronger contrast" : "");
    std::printf("%-14s %5s | %-21s | %-8s | %-8s | %-23s\n", "kind", "frames", "viewer min 20: found", "min 8",
                "false %", "reading: right / wrong");
    auto row = [](const char* name, const Tally& t) {
        char reading[32] = "-";
        if (t.readingFrames > 0)
            std::snprintf(reading, sizeof reading, "%5.1f %% / %4.1f %%", pct(t.readingRight, t.readingFrames),
                          pct(t.readingWrong, t.readingFrames));
        const long trueHits = t.found20 - t.false20;
        std::printf("%-14s %5ld | %5.1f %%  err %5.2f px | %5.1f %% | %4.1f/%3.1f | %s\n", name, t.frames,
                    pct(t.found20, t.frames), trueHits > 0 ? t.error20 / double(trueHits) : 0.0, pct(t.found8, t.frames),
                    pct(t.false20, t.frames), pct(t.false8, t.frames), reading);
    };
    for (int k = 0; k < kKinds; ++k) row(kKindNames[k], kinds[k]);
    row("overall", all);
    std::printf("(false %%: share of frames found with the corners more than %.0f px off, min 20 / min 8)\n",
                double(kFalseFoundPixels));

    // The cards that stand in the way: lowest found share with minimum 20.
    std::vector<size_t> order(pack.cards.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return perCard[a].found20 < perCard[b].found20; });
    std::printf("weakest: ");
    for (size_t i = 0; i < std::min<size_t>(8, order.size()); ++i)
        std::printf("%s %ld/%ld%s", pack.cards[order[i]].name.c_str(), perCard[order[i]].found20,
                    perCard[order[i]].frames, i + 1 < 8 ? ", " : "\n");
}

// The card viewer as the main menu builds it, filming the realistic camera.
struct Unlock {
    pl::Engine engine;
    pl::CameraDevices devices;
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    pl::WebcamAR* viewer = nullptr;
    pl::CardViewerRig rig;
    double doneAt = -1;

    Unlock(const std::vector<pl::PictureRef>& cards, int unit, std::uint64_t seed) {
        engine.screen.resize(1280, 720);
        camera->seed = seed;
        camera->usePreset("webcam");
        camera->fps = 30;
        pl::addVirtualCamera(devices, camera);
        engine.provide<pl::CameraDevices>(&devices);
        engine.createObject("DataControlManager")->add<pl::DataControlManager>()->iUnit_Selected = unit;
        {
            pl::Engine::BuildScope scope(engine);
            auto* step = engine.createObject("DB_StepLevel")->add<pl::DatabaseStepLevel>();
            step->cardImages = cards;
        }
        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        rig = pl::buildCardViewer(engine, nullptr, canvas, false);
        viewer = rig.viewer;
        viewer->frameSource->requestedFPS = 30;
        viewer->progressDoneEvent.addListener([this] {
            if (doneAt < 0) doneAt = engine.timeExact();
        });
    }

    // Seconds from the card's appearance to the unlock event; -1 when none came by `limit`.
    double run(const cv::Mat& card, const pl::CardPose& pose, double limit) {
        if (options.progressPower > 0) viewer->fProgressPower = options.progressPower;
        rig.root->setActive(true);
        if (options.swappedGrey) {
            swapGrey(*viewer->patternDetector, viewer->pattern.frame, viewer->pattern);
            viewer->patternDetector->train(viewer->pattern);
        }
        const double appear = 1.0;
        camera->show(card, appear, 1e9, pose);
        while (doneAt < 0 && engine.timeExact() < appear + limit) engine.frame();
        return doneAt < 0 ? -1 : doneAt - appear;
    }
};

void printUnlockTable(const Pack& pack) {
    struct Held {
        float share, tilt;
    };
    const Held goal{0.40f, 30};
    const Held others[] = {{0.30f, 0}, {0.40f, 0}, {0.60f, 0}, {0.60f, 30}, {0.30f, 30}, {0.40f, 45}};
    const double limit = 12;
    std::vector<const Card*> unitCards;
    for (const Card& c : pack.cards)
        if (c.kind == UnitCard) unitCards.push_back(&c);
    const int n = std::min<int>(options.unlockCards, int(unitCards.size()));

    std::printf("\nTime to unlock: the card viewer (fProgressPower %.2f), 60 fps screen, 30 fps realistic camera, card held still\n",
                options.progressPower > 0 ? options.progressPower : pl::kCardHoldProgressPerSecond);
    std::printf("(seconds from the card's appearance to the unlock event; 'none' = not within %.0f s)\n", limit);
    auto measure = [&](const Held& h, int cards) {
        std::vector<double> times;
        int none = 0;
        for (int i = 0; i < cards; ++i) {
            const int step = i / 10, unit = i % 10 + 1;
            Unlock u(pack.stepCards[step], unit, pl::mixSeed(77, std::uint64_t(i)));
            pl::VirtualCamera geometry;
            const double t = u.run(unitCards[size_t(i)]->rgba, pl::heldPose(geometry, h.share, h.tilt, {640, 480}), limit);
            if (t < 0)
                ++none;
            else
                times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double q) { return times.empty() ? 0.0 : times[size_t(q * double(times.size() - 1))]; };
        int within3 = 0;
        for (double t : times) within3 += t <= 3.0;
        std::printf("width %2.0f %%, tilt %2.0f deg: %2d cards  ", h.share * 100, h.tilt, cards);
        if (times.empty())
            std::printf("none unlocked\n");
        else
            std::printf("median %5.2f s  90th %5.2f s  max %5.2f s  <= 3 s: %2d  none: %d\n", at(0.5), at(0.9),
                        times.back(), within3, none);
    };
    measure(goal, n);
    for (const Held& h : others) measure(h, std::min(n, 10));
}

// What the adaptive minimum asks at the goal's pose: after a few hits the card viewer wants more
// than 50 first-pass matches, after misses more than 8.
void printGoalPoseMatches(const Pack& pack) {
    const int draws = options.views > 0 ? options.views : 6;
    std::vector<int> counts;
    std::vector<std::pair<double, std::string>> perCard;
    pl::VirtualCamera geometry;
    const pl::CardPose pose = pl::heldPose(geometry, 0.40f, 30, {640, 480});
    for (size_t i = 0; i < pack.cards.size(); ++i) {
        const Card& card = pack.cards[i];
        if (card.kind != UnitCard) continue;
        pl::CardViews views({640, 480}, pl::mixSeed(77, i));
        pl::PatternDetector first(nullptr, nullptr, nullptr, true, false);
        pl::Pattern pattern;
        build(first, card.prepared, pattern);
        first.train(pattern);
        cv::Mat frame, grey;
        pl::PatternTrackingInfo info;
        std::vector<int> mine;
        for (int k = 0; k < draws; ++k) {
            views.film(card.rgba, pose, pl::mixSeed(views.seed(), std::uint64_t(k) + 1), frame);
            cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
            first.findPattern(grey, info, 0);
            mine.push_back(first.lastMatchCount());
        }
        std::sort(mine.begin(), mine.end());
        perCard.push_back({mine[mine.size() / 2], card.name});
        counts.insert(counts.end(), mine.begin(), mine.end());
    }
    std::sort(counts.begin(), counts.end());
    int over50 = 0, over20 = 0;
    for (int c : counts) over50 += c > 50, over20 += c > 20;
    std::sort(perCard.begin(), perCard.end());
    std::printf("\nFirst-pass matches of the unit cards at 40 %% width and 30 deg (%d draws of light each): median %d,"
                " > 20 in %.1f %%, > 50 in %.1f %%\nfewest (card median): ",
                draws, counts.empty() ? 0 : counts[counts.size() / 2], pct(over20, long(counts.size())),
                pct(over50, long(counts.size())));
    for (size_t i = 0; i < std::min<size_t>(6, perCard.size()); ++i)
        std::printf("%s %.0f%s", perCard[i].second.c_str(), perCard[i].first, i + 1 < 6 ? ", " : "\n");
}

// The bench's rate and `pack check`'s score of every card both measure, side by side: the card
// viewer's rule for cards, the right page under the reading finder's rule for reading pages.
void printCheckComparison(const Pack& pack) {
    const std::vector<Tally> perCard = measureAll(pack);
    const int checkViews = options.checkViews > 0 ? options.checkViews : options.views;
    const auto check = pagelens::predictRecognition(pl::demoPackDir(), checkViews, options.threads);
    std::map<std::string, const pagelens::CardScore*> byWhere;
    for (auto& c : check.cards) byWhere[c.where] = &c;
    std::printf("Per card: the bench (%s, %d views) against pack check (one seed for all cards, %d views)\n",
                options.sameViews ? "the check's views" : "a seed per card", options.views, checkViews);
    std::printf("%-32s %7s %7s %6s\n", "card", "bench", "check", "diff");
    struct Row {
        double diff;
        std::string where;
    };
    std::vector<Row> rows;
    double sum = 0;
    int over10 = 0, bothViews = 0;
    for (size_t i = 0; i < pack.cards.size(); ++i) {
        const Card& card = pack.cards[i];
        const auto found = byWhere.find(card.where);
        if (found == byWhere.end()) continue;
        const Tally& t = perCard[i];
        const double bench = card.kind == ReadingPage ? pct(t.readingRight, t.readingFrames) : pct(t.found20, t.frames);
        const double mine = pct(found->second->found, found->second->views);
        const double diff = mine - bench;
        std::printf("%-32s %6.1f%% %6.1f%% %+6.1f\n", card.where.c_str(), bench, mine, diff);
        rows.push_back({std::abs(diff), card.where});
        sum += std::abs(diff);
        over10 += std::abs(diff) > 10;
        bothViews = found->second->views;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.diff > b.diff; });
    std::printf("%zu cards (check %d views each): mean |diff| %.1f points, max %.1f (%s), over 10 points: %d\n",
                rows.size(), bothViews, rows.empty() ? 0.0 : sum / double(rows.size()), rows.empty() ? 0.0 : rows[0].diff,
                rows.empty() ? "-" : rows[0].where.c_str(), over10);
}

void writeFrames(const Pack& pack) {
    std::error_code ec;
    std::filesystem::create_directories(options.writeFrames, ec);
    const Card& card = pack.cards.front();
    pl::CardViews views({640, 480}, pl::mixSeed(2024, 0));
    cv::Mat frame, bgr;
    char name[64];
    for (int k = 0; k < options.views; ++k) {
        views.film(card.rgba, k, frame);
        cv::cvtColor(frame, bgr, cv::COLOR_RGBA2BGR);
        std::snprintf(name, sizeof name, "/view%03d.png", k);
        cv::imwrite(options.writeFrames + name, bgr);
    }
    std::printf("wrote %d frames of %s to %s\n", options.views, card.name.c_str(), options.writeFrames.c_str());
}

void BM_RealisticFrame640x480(benchmark::State& state) {
    pl::CardViews views;
    cv::Mat card(300, 400, CV_8UC4);
    cv::randu(card, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::Mat frame;
    views.film(card, 0, frame);
    double t = 0;
    for (auto _ : state) {
        views.camera().render(t, {640, 480}, frame);
        t += 1.0 / 30;
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_RealisticFrame640x480)->Unit(benchmark::kMillisecond);

bool takeOption(const char* arg) {
    auto value = [&](const char* name) -> const char* {
        const size_t n = std::strlen(name);
        return std::strncmp(arg, name, n) == 0 ? arg + n : nullptr;
    };
    // 0 skips the per-frame table.
    if (const char* v = value("--views=")) return options.views = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--check-views=")) return options.checkViews = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--threads=")) return options.threads = std::max(1, std::atoi(v)), true;
    if (const char* v = value("--unlock-cards=")) return options.unlockCards = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--write-frames=")) return options.writeFrames = v, true;
    if (const char* v = value("--progress-power=")) return options.progressPower = float(std::atof(v)), true;
    if (const char* v = value("--card-contrast=")) return options.cardContrast = float(std::atof(v)), true;
    if (std::strcmp(arg, "--swapped-grey") == 0) return options.swappedGrey = true, true;
    if (std::strcmp(arg, "--compare-check") == 0) return options.compareCheck = true, true;
    if (std::strcmp(arg, "--same-views") == 0) return options.sameViews = true, true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (!takeOption(argv[i])) rest.push_back(argv[i]);
    int restCount = int(rest.size());
    cv::setNumThreads(1);
    pl::Log::setStderr(false);
    Pack pack;
    if (!loadPack(pack)) {
        std::fprintf(stderr, "recognition_realism: the demo pack was not found (build it first)\n");
        return 1;
    }
    if (!options.writeFrames.empty()) {
        writeFrames(pack);
        return 0;
    }
    if (options.compareCheck) {
        printCheckComparison(pack);
        return 0;
    }
    if (options.views > 0) printRealismTable(pack);
    printGoalPoseMatches(pack);
    if (options.unlockCards > 0) printUnlockTable(pack);
    std::printf("\n");
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
