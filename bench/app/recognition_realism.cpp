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

#include "recognition/synthetic_pages.h"
#include "app/pack_recognition.h"
#include "app/scenes/mainmenu_scenes.h"
#include "arscenes/camera_scene.h"
#include "arscenes/recognition_choice.h"
#include "arscenes/card_viewer.h"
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
#include "recognition/camera_model.h"
#include "recognition/exact_orb.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracker.h"
#include "shell/progress_store.h"

namespace {

// Settings from the command line. takeOption writes them before the pack is loaded and before any
// worker starts; afterwards they are only read, so the threads need no lock.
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
    bool windows = true;  // the scenes' detection beside the detector alone, near and far
    int filmCards = 10;   // unit cards filmed still and moving (0 skips)
} options;

// Mean corner error in pixels above which a hit no longer counts as lying on the card. The
// detector has matched something, but an object placed on those corners would sit visibly wrong.
constexpr float kFalseFoundPixels = 10;

// The order must match kKindNames. The last entry is the number of kinds and sizes the array of
// sums in printRealismTable.
enum Kind { UnitCard, CameraCard, ReadingPage, kKinds };
const char* const kKindNames[] = {"unit cards", "camera cards", "reading pages"};

// One printed picture with everything the tables need. unitGroup and indexInUnit stay -1 unless
// the card is a reading page.
struct Card {
    Kind kind;
    std::string name;
    std::string where;   // as `pack check` names it
    cv::Mat rgba;        // as the camera films it
    cv::Mat prepared;    // the reference as the scenes train it
    int unitGroup = -1;  // reading pages: index of their unit's six pages
    int indexInUnit = -1;
};

// cards fixes the numbering used everywhere else: a card's index seeds its views and selects its
// tally. stepCards holds the unit cards of each step again as pictures, the form the card viewer
// takes.
struct Pack {
    std::vector<Card> cards;
    std::vector<std::vector<int>> unitPages;  // card indices of each unit's reading pages
    std::vector<pl::PictureRef> stepCards[3];
};

// Formats up to three numbers. A format with fewer placeholders ignores the rest, and text beyond
// 63 characters is cut.
std::string label(const char* format, int a, int b, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Appends one card in both forms. Returns false and adds nothing when the picture is missing; each
// caller decides whether that matters.
bool addCard(Pack& pack, Kind kind, const std::string& name, const std::string& where, const pl::PictureRef& picture) {
    if (!picture) return false;
    Card c{kind, name, where, {}, {}};
    cv::Mat m;
    pl::pictureToMat(*picture, m);
    if (m.channels() == 3)
        cv::cvtColor(m, c.rgba, cv::COLOR_RGB2RGBA);
    else
        c.rgba = m;
    // Scales every channel about 128. At 1.5 a value of 200 becomes 1.5 * 200 - 64 = 236, 100
    // becomes 86 and 128 stays; results outside 0 to 255 are clipped.
    if (options.cardContrast != 1) {
        // What an author's stronger print would be: every colour pushed away from mid-grey.
        c.rgba.convertTo(c.rgba, CV_8UC4, options.cardContrast, 128 * (1 - options.cardContrast));
        // The scaling also touched alpha: at a contrast of 0.5, 255 would have dropped to about
        // 192. Writing 255 back keeps the card opaque.
        cv::Mat opaque(c.rgba.size(), CV_8UC1, cv::Scalar(255));
        const int fromTo[] = {0, 3};
        cv::mixChannels(&opaque, 1, &c.rgba, 1, fromTo, 1);
    }
    // Taken after the contrast change, so the detector trains on the same print that the camera
    // films.
    cv::cvtColor(c.rgba, c.prepared, cv::COLOR_RGBA2BGR);
    pack.cards.push_back(std::move(c));
    return true;
}

// Fills the pack step by step: unit cards, camera cards, then reading pages. A missing step or
// unit card fails the load, while a missing camera card, unit or page is passed over.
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
            // addCard has just appended this card, so back() is the one to convert, and stepCards
            // stays in unit order.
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
                             label("Step %d Unit %d reading page %d", step, unit, int(p) + 1),
                             u->tex2DReadingPatterns[p]))
                    continue;
                // The group is pushed only after its pages, so the current size of unitPages is
                // the index the group will get.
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
    // prepared is BGR, but the conversion reads it as RGB. Blue therefore gets red's weight of
    // 0.299 and red gets blue's 0.114.
    cv::cvtColor(prepared, p.grayImg, cv::COLOR_RGB2GRAY);
    // The keypoints and descriptors came from the other grey, so they have to be extracted again
    // to match the new picture.
    detector.extractFeatures(p.grayImg, p.keypoints, p.descriptors);
}

// Builds a pattern the way the options ask. It must run before the pattern is handed to train,
// because the swapped grey replaces the features.
void build(pl::PatternDetector& detector, const cv::Mat& prepared, pl::Pattern& p) {
    detector.buildPatternFromImage(prepared, p);
    if (options.swappedGrey) swapGrey(detector, prepared, p);
}

// Mean distance of the four corners in pixels. Corner i of one list must be corner i of the other:
// a card found upside down gives a large error although its outline fits.
double cornerError(const std::vector<cv::Point2f>& found, const std::array<cv::Point2f, 4>& truth) {
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - truth[i]);
    return sum / 4;
}

// One rule's count over a set of frames: found within 10 px, found off, and the mean error.
struct Rate {
    // found counts every hit and off is the part of it beyond the limit, so found - off is the
    // number of good hits and the divisor for error.
    long frames = 0, found = 0, off = 0;
    double error = 0;  // over the hits within 10 px
    void add(const Rate& o) { frames += o.frames, found += o.found, off += o.off, error += o.error; }
    void hit(double e) {
        ++found;
        if (e > kFalseFoundPixels)
            ++off;
        else
            error += e;
    }
};

// Reading: the right page, another page, the right page with its corners off.
struct PageRate {
    // off is a part of right, not a third outcome. Frames without a hit are frames - right -
    // wrong.
    long frames = 0, right = 0, wrong = 0, off = 0;
    void add(const PageRate& o) { frames += o.frames, right += o.right, wrong += o.wrong, off += o.off; }
};

// Both enums index the arrays in Tally, and their last entries size them. kReachNames follows the
// order of Reach.
enum Reach { Near, Far, kReaches };
enum Search { PerFrame, Windows, kSearches };
const char* const kReachNames[] = {"near (30-75 %)", "far (15-35 %)"};

// The counts of one card, or a sum over several. The first three lines come from the detector
// alone on the near views; the arrays below them are filled only when the windows comparison is
// on.
struct Tally {
    long frames = 0;
    long found20 = 0, found8 = 0, false20 = 0, false8 = 0;
    double error20 = 0;  // sum over the true hits with minimum 20
    long readingFrames = 0, readingRight = 0, readingWrong = 0, readingFalse = 0;
    Rate viewer[kReaches][kSearches];
    PageRate reading[kReaches][kSearches];
    Rate wrongCard[kSearches];  // another card's pattern found in this card's frames (min 20, then 8)
    Rate wrongCard8[kSearches];
    // Sums field by field. A field added to Tally has to be added here too, or the printed sums
    // would miss it.
    void add(const Tally& o) {
        frames += o.frames, found20 += o.found20, found8 += o.found8, false20 += o.false20, false8 += o.false8;
        error20 += o.error20;
        readingFrames += o.readingFrames, readingRight += o.readingRight, readingWrong += o.readingWrong;
        readingFalse += o.readingFalse;
        for (int r = 0; r < kReaches; ++r)
            for (int k = 0; k < kSearches; ++k) viewer[r][k].add(o.viewer[r][k]), reading[r][k].add(o.reading[r][k]);
        for (int k = 0; k < kSearches; ++k) wrongCard[k].add(o.wrongCard[k]), wrongCard8[k].add(o.wrongCard8[k]);
    }
};

// How a child at a laptop holds a card at arm's length: 15-35 % of the width, anywhere.
pl::ViewRanges farRanges() {
    // Only the two width limits change; everything else keeps the defaults of ViewRanges.
    pl::ViewRanges r;
    r.minWidthShare = 0.15f;
    r.maxWidthShare = 0.35f;
    return r;
}

// The card viewer's search of one frame: the detector alone, or the scenes' detection (the
// whole frame, then every window until one finds the card).
bool viewerSearch(Search how, pl::PatternDetector& detector, pl::PatternTracker& tracker, const cv::Mat& grey,
                  int minimum, pl::PatternTrackingInfo& info) {
    return how == PerFrame ? detector.findPattern(grey, info, minimum)
                           : tracker.searchEverywhere(detector, grey, minimum, info);
}

// One card in every view: the card viewer's rule at minimum 20 and 8 and, for a reading page,
// the reading finder's rule over its unit's six pages; near and far, searched alone and through
// the windows; and the next card of the pack looked for in the same frames.
Tally measureCard(const Pack& pack, int index) {
    // Runs in a worker thread. The detectors, the tracker and the image buffers are local, and the
    // pack is only read, so cards can be measured side by side.
    const Card& card = pack.cards[size_t(index)];
    // `pack check` films every card in the views of its default seed.
    pl::CardViews views({640, 480},
                        options.sameViews ? pl::CardViews().seed() : pl::mixSeed(2024, std::uint64_t(index)));
    // A different base seed from the near views, so that the far frames of a card aren't the near
    // ones drawn smaller.
    pl::CardViews farViews({640, 480}, pl::mixSeed(4048, std::uint64_t(index)), "webcam", farRanges());
    pl::PatternDetector viewer(nullptr, nullptr, nullptr, true, true);
    pl::Pattern pattern;
    build(viewer, card.prepared, pattern);
    viewer.train(pattern);
    // Another card of the same kind: never to be found in this card's frames.
    const Card& other = pack.cards[size_t((index + 1) % int(pack.cards.size()))];
    pl::PatternDetector otherViewer(nullptr, nullptr, nullptr, true, true);
    pl::Pattern otherPattern;
    build(otherViewer, other.prepared, otherPattern);
    otherViewer.train(otherPattern);
    pl::PatternTracker tracker;

    // Holds all the pages of the card's unit at once, since the reading rule must pick the right
    // page among its neighbours. It is left untrained for other kinds, which never use it.
    pl::PatternDetector reading(nullptr, nullptr, nullptr, true, false);
    std::vector<pl::Pattern> pages;
    if (card.kind == ReadingPage) {
        for (int i : pack.unitPages[size_t(card.unitGroup)]) {
            pl::Pattern p;
            build(reading, pack.cards[size_t(i)].prepared, p);
            // The number the search reports for this page. It is compared with indexInUnit below
            // to tell the right page from a wrong one.
            p.index = int(pages.size());
            pages.push_back(p);
        }
        reading.multiPatternTrain(pages);
    }

    Tally t;
    cv::Mat frame, grey;
    pl::PatternTrackingInfo info;
    for (int k = 0; k < options.views; ++k) {
        const pl::CardView view = views.film(card.rgba, k, frame);
        cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
        ++t.frames;
        // Both minimums are searched separately on the same frame, so the two columns differ only
        // by the threshold.
        for (int minimum : {20, 8}) {
            if (!viewer.findPattern(grey, info, minimum)) continue;
            const double e = cornerError(info.points2d, view.corners);
            const bool off = e > kFalseFoundPixels;
            if (minimum == 20) {
                ++t.found20;
                // A hit that is off still counts in found20, so false20 is a part of it, and the
                // error is summed over the remaining hits only.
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
            // The reading search gets the colour frame, whereas the card viewer's search above
            // gets the grey one.
            if (reading.findMultiPattern(frame, info, found, 14)) {
                if (found == card.indexInUnit) {
                    ++t.readingRight;
                    // The right page with its corners off still counts as right; readingFalse only
                    // records how many of them there were.
                    t.readingFalse += cornerError(info.points2d, view.corners) > kFalseFoundPixels;
                } else {
                    ++t.readingWrong;
                }
            }
        }
    }
    if (!options.windows) return t;
    for (int reach = 0; reach < kReaches; ++reach) {
        for (int k = 0; k < options.views; ++k) {
            // The near reach films the same view numbers as the first loop, and the far reach uses
            // its own set.
            const pl::CardView view = (reach == Near ? views : farViews).film(card.rgba, k, frame);
            cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
            // Both ways of searching see the same frame, so a difference between the columns comes
            // from the search and not from the picture.
            for (int how = 0; how < kSearches; ++how) {
                Rate& r = t.viewer[reach][how];
                ++r.frames;
                if (viewerSearch(Search(how), viewer, tracker, grey, 20, info))
                    r.hit(cornerError(info.points2d, view.corners));
                // The other card is looked for in the far frames only. Of these two rates just
                // frames and found are used: there is no true position to measure an error from.
                if (reach == Far) {
                    ++t.wrongCard[how].frames;
                    ++t.wrongCard8[how].frames;
                    if (viewerSearch(Search(how), otherViewer, tracker, grey, 20, info)) ++t.wrongCard[how].found;
                    if (viewerSearch(Search(how), otherViewer, tracker, grey, 8, info)) ++t.wrongCard8[how].found;
                }
                if (card.kind != ReadingPage) continue;
                PageRate& pr = t.reading[reach][how];
                ++pr.frames;
                int found = -1;
                const bool hit = how == PerFrame ? reading.findMultiPattern(frame, info, found, 14)
                                                 : tracker.searchEverywhere(reading, frame, 14, info);
                // searchEverywhere has no output for the page's number, so it is read from the
                // tracker, and only after a hit.
                if (how == Windows) found = hit ? tracker.index() : -1;
                if (!hit) continue;
                if (found == card.indexInUnit) {
                    ++pr.right;
                    pr.off += cornerError(info.points2d, view.corners) > kFalseFoundPixels;
                } else {
                    ++pr.wrong;
                }
            }
        }
    }
    return t;
}

// A percentage that gives 0 for an empty group, so kinds without frames print as zeros.
double pct(long a, long b) { return b > 0 ? 100.0 * double(a) / double(b) : 0.0; }

// Measures every card on several threads. Each worker takes the next free index and writes only
// that card's slot, and the vector has its full size from the start, so no lock is needed. The
// result stays in pack order whichever worker finishes first.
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

// The scenes' detection (whole frame, then every window) next to the detector alone, on the same
// frames: cards by the card viewer's rule (minimum 20), pages by the reading rule.
void printWindowRows(const Pack& pack, const std::vector<Tally>& perCard) {
    // Pages are kept apart from cards because they get two rows, one by the card viewer's rule and
    // one by the reading rule.
    Tally cards, pages;
    for (size_t i = 0; i < pack.cards.size(); ++i) (pack.cards[i].kind == ReadingPage ? pages : cards).add(perCard[i]);
    std::printf(
        "\nIndependent frames, per-frame search against the scenes' detection (whole frame, then each window):\n");
    std::printf("%-28s | %-28s | %-28s\n", "frames", "per-frame: within 10 px / off", "windows: within 10 px / off");
    auto rate = [](const Rate& r) {
        // Two buffers used in turn let one printf call this twice. A third call in the same
        // statement would overwrite the first text.
        static char text[2][64];
        static int n = 0;
        char* out = text[n++ % 2];
        // With 200 frames, 150 found and 10 of them off, this prints 70.0 % and 5.0 %. The error
        // is the mean over the 140 good hits.
        std::snprintf(out, 64, "%5.1f %% / %4.1f %% (err %4.2f)", pct(r.found - r.off, r.frames), pct(r.off, r.frames),
                      r.found - r.off > 0 ? r.error / double(r.found - r.off) : 0.0);
        return out;
    };
    // Has its own pair of buffers for the same reason as rate.
    auto pageRate = [](const PageRate& r) {
        static char text[2][64];
        static int n = 0;
        char* out = text[n++ % 2];
        std::snprintf(out, 64, "%5.1f %% right, %ld wrong", pct(r.right, r.frames), r.wrong);
        return out;
    };
    for (int reach = 0; reach < kReaches; ++reach) {
        char name[64];
        std::snprintf(name, sizeof name, "cards %s, %ld", kReachNames[reach], cards.viewer[reach][PerFrame].frames);
        std::printf("%-28s | %-28s | %-28s\n", name, rate(cards.viewer[reach][PerFrame]),
                    rate(cards.viewer[reach][Windows]));
        std::snprintf(name, sizeof name, "pages %s, %ld", kReachNames[reach], pages.viewer[reach][PerFrame].frames);
        std::printf("%-28s | %-28s | %-28s\n", name, rate(pages.viewer[reach][PerFrame]),
                    rate(pages.viewer[reach][Windows]));
        std::snprintf(name, sizeof name, "reading rule %s", kReachNames[reach]);
        std::printf("%-28s | %-28s | %-28s\n", name, pageRate(pages.reading[reach][PerFrame]),
                    pageRate(pages.reading[reach][Windows]));
    }
    // Cards and pages together, because every card of the pack had another card looked for in its
    // far frames.
    Tally all = cards;
    all.add(pages);
    std::printf(
        "another card's pattern found in far frames: per-frame %ld (min 20) %ld (min 8), windows %ld (min 20) %ld (min 8), of %ld\n",
        all.wrongCard[PerFrame].found, all.wrongCard8[PerFrame].found, all.wrongCard[Windows].found,
        all.wrongCard8[Windows].found, all.wrongCard[PerFrame].frames);
}

// Measures the whole pack, then prints the sums by kind, the windows comparison and the cards that
// were found least often.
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
        // error20 covers only the hits within the limit, so it is divided by their number and not
        // by found20.
        const long trueHits = t.found20 - t.false20;
        std::printf("%-14s %5ld | %5.1f %%  err %5.2f px | %5.1f %% | %4.1f/%3.1f | %s\n", name, t.frames,
                    pct(t.found20, t.frames), trueHits > 0 ? t.error20 / double(trueHits) : 0.0,
                    pct(t.found8, t.frames), pct(t.false20, t.frames), pct(t.false8, t.frames), reading);
    };
    for (int k = 0; k < kKinds; ++k) row(kKindNames[k], kinds[k]);
    row("overall", all);
    std::printf("(false %%: share of frames found with the corners more than %.0f px off, min 20 / min 8)\n",
                double(kFalseFoundPixels));
    if (options.windows) printWindowRows(pack, perCard);

    // The cards that stand in the way: lowest found share with minimum 20.
    std::vector<size_t> order(pack.cards.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices instead of tallies, so names and counts can still be looked up together. All
    // cards have the same number of frames, which makes the order by count the order by share.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return perCard[a].found20 < perCard[b].found20; });
    std::printf("weakest: ");
    for (size_t i = 0; i < std::min<size_t>(8, order.size()); ++i)
        std::printf("%s %ld/%ld%s", pack.cards[order[i]].name.c_str(), perCard[order[i]].found20,
                    perCard[order[i]].frames, i + 1 < 8 ? ", " : "\n");
}

// The card viewer as the main menu builds it, filming the realistic camera.
struct Unlock {
    // The engine and the viewer's listener keep pointers into this object, so it must stay where
    // it was built: don't copy or move it.
    pl::Engine engine;
    pl::CameraDevices devices;
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    pl::CardViewer* viewer = nullptr;
    pl::CardViewerRig rig;
    // Engine time of the first unlock event; -1 until one has come.
    double doneAt = -1;

    pl::RecognitionChoice choice;
    Unlock(const std::vector<pl::PictureRef>& cards, int unit, std::uint64_t seed, pl::RecognitionMode mode) {
        engine.screen.resize(1280, 720);
        // The recognition mode, the camera and the progress store are all set up before the card
        // viewer is built further down.
        choice.mode = mode;
        engine.provide<pl::RecognitionChoice>(&choice);
        camera->seed = seed;
        camera->usePreset("webcam");
        camera->fps = 30;
        pl::addVirtualCamera(devices, camera);
        engine.provide<pl::CameraDevices>(&devices);
        engine.createObject("DataControlManager")->add<pl::ProgressStore>()->currentUnit = unit;
        {
            pl::Engine::BuildScope scope(engine);
            auto* step = engine.createObject("DB_StepLevel")->add<pl::DatabaseStepLevel>();
            // The whole step's cards go in, while currentUnit above selects the unit being tested.
            step->cardImages = cards;
        }
        auto* canvas = engine.createObject("Canvas");
        canvas->add<pl::Canvas>();
        rig = pl::buildCardViewer(engine, nullptr, canvas, false);
        viewer = rig.viewer;
        viewer->frameSource->requestedFPS = 30;
        viewer->progressDoneEvent.addListener([this] {
            // Later events are ignored, so the time is that of the first unlock.
            if (doneAt < 0) doneAt = engine.timeExact();
        });
    }

    // Seconds from the card's appearance to the unlock event; -1 when none came by `limit`.
    double run(const cv::Mat& card, const pl::CardPose& pose, double limit) {
        if (options.progressPower > 0) viewer->progressRate = options.progressPower;
        // The viewer is activated before its detector and pattern are touched below.
        rig.root->setActive(true);
        if (options.swappedGrey) {
            swapGrey(*viewer->patternDetector, viewer->pattern.frame, viewer->pattern);
            // The replaced features take effect only once the detector is trained on them again.
            viewer->patternDetector->train(viewer->pattern);
        }
        // The card appears after one second of engine time, so the viewer has already run on
        // frames without it. An unlock at 3.4 s is reported as 2.4 s. The loop steps the engine's
        // clock, so the result is scene time and not computing time.
        const double appear = 1.0;
        camera->show(card, appear, 1e9, pose);
        while (doneAt < 0 && engine.timeExact() < appear + limit) engine.frame();
        return doneAt < 0 ? -1 : doneAt - appear;
    }
};

// Unlocks the unit cards at several held poses in both modes. Every card gets a freshly built
// viewer, so no progress carries over from one card to the next.
void printUnlockTable(const Pack& pack) {
    struct Held {
        float share, tilt;
    };
    const Held goal{0.25f, 30};
    const Held others[] = {{0.40f, 30}, {0.30f, 0},  {0.40f, 0},  {0.60f, 0},
                           {0.60f, 30}, {0.30f, 30}, {0.40f, 45}, {0.20f, 0}};
    const double limit = 12;
    std::vector<const Card*> unitCards;
    for (const Card& c : pack.cards)
        if (c.kind == UnitCard) unitCards.push_back(&c);
    // Never more cards than the pack has, whatever --unlock-cards asks for.
    const int n = std::min<int>(options.unlockCards, int(unitCards.size()));

    std::printf(
        "\nTime to unlock: the card viewer (fProgressPower %.2f), 60 fps screen, 30 fps realistic camera, card held still\n",
        options.progressPower > 0 ? options.progressPower : pl::kCardHoldProgressPerSecond);
    std::printf("(seconds from the card's appearance to the unlock event; 'none' = not within %.0f s)\n", limit);
    auto measure = [&](const Held& h, int cards, pl::RecognitionMode mode) {
        std::vector<double> times;
        int none = 0;
        for (int i = 0; i < cards; ++i) {
            // Relies on ten unit cards per step in pack order: card 23 is in the third step, unit
            // 4.
            const int step = i / 10, unit = i % 10 + 1;
            // The seed depends on the card alone, so every pose and both modes run with the same
            // camera seed.
            Unlock u(pack.stepCards[step], unit, pl::mixSeed(77, std::uint64_t(i)), mode);
            // Used only to work out the pose; the filming is done by the camera inside Unlock.
            pl::VirtualCamera geometry;
            const double t =
                u.run(unitCards[size_t(i)]->rgba, pl::heldPose(geometry, h.share, h.tilt, {640, 480}), limit);
            if (t < 0)
                ++none;
            else
                times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        // Picks a value by rank without interpolating. With 30 times the median is entry 14 and
        // the 90th percentile entry 26, counting from 0. Cards that never unlocked aren't in the
        // list and show up only under "none".
        const auto at = [&](double q) { return times.empty() ? 0.0 : times[size_t(q * double(times.size() - 1))]; };
        int within3 = 0;
        for (double t : times) within3 += t <= 3.0;
        std::printf("%-9s width %2.0f %%, tilt %2.0f deg: %2d cards  ", pl::recognitionModeName(mode), h.share * 100,
                    h.tilt, cards);
        if (times.empty())
            std::printf("none unlocked\n");
        else
            std::printf("median %5.2f s  90th %5.2f s  max %5.2f s  <= 3 s: %2d  none: %d\n", at(0.5), at(0.9),
                        times.back(), within3, none);
    };
    for (pl::RecognitionMode mode : {pl::RecognitionMode::Tracked, pl::RecognitionMode::PerFrame}) {
        // The goal pose runs on all the chosen cards and the other poses on ten at most, which
        // limits the run time.
        measure(goal, n, mode);
        for (const Held& h : others) measure(h, std::min(n, 10), mode);
    }
}

// What the adaptive minimum asks at the goal's pose: after a few hits the card viewer wants more
// than 50 first-pass matches, after misses more than 8.
void printGoalPoseMatches(const Pack& pack) {
    // The table is still printed when --views=0 skips the first one, and then uses 6 draws. There
    // is always at least one draw, so the median below has a value.
    const int draws = options.views > 0 ? options.views : 6;
    std::vector<int> counts;
    std::vector<std::pair<double, std::string>> perCard;
    pl::VirtualCamera geometry;
    const pl::CardPose pose = pl::heldPose(geometry, 0.40f, 30, {640, 480});
    for (size_t i = 0; i < pack.cards.size(); ++i) {
        const Card& card = pack.cards[i];
        if (card.kind != UnitCard) continue;
        // The same seed formula as in the unlock table, mixed again with each draw's number, so
        // that the pose stays fixed and only the seeded part of the picture varies.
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
            // The answer is ignored on purpose: the count of matches is wanted whether or not the
            // card would have been accepted.
            first.findPattern(grey, info, 0);
            mine.push_back(first.lastMatchCount());
        }
        std::sort(mine.begin(), mine.end());
        // With an even number of draws this is the upper of the two middle values: entry 6 of 12,
        // counting from 0.
        perCard.push_back({mine[mine.size() / 2], card.name});
        counts.insert(counts.end(), mine.begin(), mine.end());
    }
    std::sort(counts.begin(), counts.end());
    int over50 = 0, over20 = 0;
    // Strictly more than the threshold, so exactly 50 matches don't count as over 50.
    for (int c : counts) over50 += c > 50, over20 += c > 20;
    std::sort(perCard.begin(), perCard.end());
    std::printf(
        "\nFirst-pass matches of the unit cards at 40 %% width and 30 deg (%d draws of light each): median %d,"
        " > 20 in %.1f %%, > 50 in %.1f %%\nfewest (card median): ",
        draws, counts.empty() ? 0 : counts[counts.size() / 2], pct(over20, long(counts.size())),
        pct(over50, long(counts.size())));
    for (size_t i = 0; i < std::min<size_t>(6, perCard.size()); ++i)
        std::printf("%s %.0f%s", perCard[i].second.c_str(), perCard[i].first, i + 1 < 6 ? ", " : "\n");
}

// The bench's rate and `pack check`'s score of every card both measure, side by side: the card
// viewer's rule for cards, the right page under the reading finder's rule for reading pages.
void printCheckComparison(const Pack& pack) {
    // Runs the full measurement first and the check's prediction after it, then joins the two by
    // the card's name.
    const std::vector<Tally> perCard = measureAll(pack);
    const int checkViews = options.checkViews > 0 ? options.checkViews : options.views;
    const auto check = pagelens::predictRecognition(pl::demoPackDir(), checkViews, options.threads);
    // The map points into check.cards, so check must stay alive and unchanged while the map is in
    // use.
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
        // Only cards that both sides measured are compared; one that is missing from the check is
        // left out of the mean as well.
        if (found == byWhere.end()) continue;
        const Tally& t = perCard[i];
        // The rates include hits whose corners are off, for cards and for pages alike.
        const double bench = card.kind == ReadingPage ? pct(t.readingRight, t.readingFrames) : pct(t.found20, t.frames);
        const double mine = pct(found->second->found, found->second->views);
        // Positive when the check predicts more than the bench measured. The summary line uses the
        // absolute value.
        const double diff = mine - bench;
        std::printf("%-32s %6.1f%% %6.1f%% %+6.1f\n", card.where.c_str(), bench, mine, diff);
        rows.push_back({std::abs(diff), card.where});
        sum += std::abs(diff);
        over10 += std::abs(diff) > 10;
        bothViews = found->second->views;
    }
    // Largest difference first, so the first row supplies the maximum and its card's name.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.diff > b.diff; });
    std::printf("%zu cards (check %d views each): mean |diff| %.1f points, max %.1f (%s), over 10 points: %d\n",
                rows.size(), bothViews, rows.empty() ? 0.0 : sum / double(rows.size()),
                rows.empty() ? 0.0 : rows[0].diff, rows.empty() ? "-" : rows[0].where.c_str(), over10);
}


// A film of one card through the card viewer's search rule (refinement on, the viewer's adaptive
// minimum), in both recognition modes side by side: what the AR object receives each frame.
struct FilmRun {
    // The vectors grow together, one entry per hit, so the same index means the same frame in all
    // of them. A missed frame adds to frames and leaves no entry.
    long frames = 0, hits = 0, tracked = 0;
    std::vector<std::array<cv::Point2f, 4>> corners;  // per hit
    std::vector<std::array<cv::Point2f, 4>> truth;    // per hit
    std::vector<cv::Vec3f> normals;                   // per hit
    std::vector<float> motion;                        // per hit: the truth's travel since the last frame, px
    std::vector<float> along;                         // per hit: error along the motion, px (negative: behind)
};

// A camera with the seed and look of one film, which can also say where the card's corners really
// are. The caller adds the shots.
struct Film {
    std::shared_ptr<pl::VirtualCamera> camera = std::make_shared<pl::VirtualCamera>();
    float aspect = 1;
    Film(const Card& card, std::uint64_t seed) {
        camera->seed = seed;
        camera->usePreset("webcam");
        // Height over width of the card, needed to project its corners.
        aspect = float(card.rgba.rows) / float(card.rgba.cols);
    }
    std::array<cv::Point2f, 4> truthAt(double t) const {
        std::array<cv::Point2f, 4> c{};
        // Uses the last shot added, so at least one must exist, and with several shots the truth
        // follows the last one, also before it begins.
        camera->projectCorners(pl::VirtualCamera::poseAt(camera->shots.back(), t), aspect, {640, 480}, c);
        return c;
    }
};

// Films from one time to another at 30 frames a second and feeds every frame to a tracker of its
// own, so nothing is remembered from an earlier film.
FilmRun runFilm(const Card& card, Film& film, pl::RecognitionMode mode, double from, double to) {
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, true);
    pl::Pattern pattern;
    build(detector, card.prepared, pattern);
    detector.train(pattern);
    pl::PatternTracker::Settings settings;
    settings.mode = mode;
    pl::PatternTracker tracker(settings);
    const pl::CameraModel model = pl::buildCameraModel(640, 480, 1280, 720);
    tracker.setCamera(model.camMatrix, model.distCoeffs);
    FilmRun run;
    cv::Mat frame, grey;
    pl::PatternTrackingInfo info;
    // The adaptive minimum: each hit raises it by 4 up to 50 and each miss lowers it by 2 down to
    // 8. From 20 it reaches the top after eight hits in a row and the bottom after six misses.
    int minimum = 20;
    // The position one frame earlier, so that the first frame already has a travel to compare
    // with.
    std::array<cv::Point2f, 4> before = film.truthAt(from - 1 / 30.0);
    // The small margin absorbs the rounding that builds up in t; without it, a sum ending just
    // below the end time would add one frame.
    for (double t = from; t < to - 1e-9; t += 1 / 30.0) {
        film.camera->render(t, {640, 480}, frame);
        cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
        ++run.frames;
        const std::array<cv::Point2f, 4> truth = film.truthAt(t);
        if (tracker.step(detector, grey, minimum, t, info)) {
            minimum = std::min(minimum + 4, 50);
            ++run.hits;
            run.tracked += tracker.source() == pl::PatternTracker::Source::Tracked;
            std::array<cv::Point2f, 4> c{};
            for (size_t i = 0; i < 4; ++i) c[i] = info.points2d[i];
            run.corners.push_back(c);
            run.truth.push_back(truth);
            run.normals.push_back(pl::poseNormal(info.pose3d));
            cv::Point2f travel(0, 0), error(0, 0);
            // Averages over the four corners, so turning or shrinking about the middle largely
            // cancels out and the card's shift remains.
            for (size_t i = 0; i < 4; ++i) travel += (truth[i] - before[i]) * 0.25f, error += (c[i] - truth[i]) * 0.25f;
            const float speed = float(cv::norm(travel));
            run.motion.push_back(speed);
            // The part of the error that lies along the motion. With a travel of (4, 0) and an
            // error of (-2, 1) it is -2, which means half a frame's travel behind. A card at rest
            // has no direction, so it gets 0.
            run.along.push_back(speed > 0 ? float(error.dot(travel) / speed) : 0.f);
        } else {
            minimum = std::max(minimum - 2, 8);
        }
        // Updated after a miss too, so the travel always spans exactly one frame.
        before = truth;
    }
    return run;
}

// Corner jitter: rms distance of each corner from its own mean over the hits.
double jitter(const FilmRun& r) {
    // One hit has no spread. Callers that average should leave such films out, as the still table
    // does, or the zeros would flatter the result.
    if (r.corners.size() < 2) return 0;
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) {
        cv::Point2d mean(0, 0);
        for (const auto& c : r.corners) mean += cv::Point2d(c[i]);
        // Each corner is compared with its own mean, so a constant offset from the true position
        // doesn't count. If two hits put every corner 2 px apart, each lies 1 px from its mean and
        // the jitter is 1.
        mean *= 1.0 / double(r.corners.size());
        for (const auto& c : r.corners) {
            const cv::Point2d d = cv::Point2d(c[i]) - mean;
            sum += d.dot(d);
        }
    }
    return std::sqrt(sum / double(4 * r.corners.size()));
}

// The widest angle between the pose normals of any two hits, degrees.
double normalSpread(const FilmRun& r) {
    // Compares every pair of hits. The dot product gives the angle only for normals of length one;
    // rounding can push it just past 1, where acos has no value, hence the clamp.
    double worst = 0;
    for (const auto& a : r.normals)
        for (const auto& b : r.normals) worst = std::max(worst, std::acos(std::clamp(double(a.dot(b)), -1.0, 1.0)));
    return worst * 180 / CV_PI;
}

void printStillAndMovingTables(const Pack& pack) {
    std::vector<const Card*> cards;
    for (const Card& c : pack.cards)
        if (c.kind == UnitCard) cards.push_back(&c);
    // The same first cards serve every pose, both modes and both tables.
    const int n = std::min<int>(options.filmCards, int(cards.size()));
    const pl::RecognitionMode modes[] = {pl::RecognitionMode::Tracked, pl::RecognitionMode::PerFrame};

    std::printf(
        "\nStill card, 40 frames of the realistic camera (noise, JPEG, drift), %d unit cards each; tracked | per-frame\n",
        n);
    std::printf(
        "(found: share of frames; jitter: rms px of each corner about its mean; flips: cards whose pose normals spread over 3 deg,"
        " widest spread)\n");
    struct Still {
        float share, tilt;
    };
    for (const Still& h : {Still{0.40f, 0}, Still{0.40f, 15}, Still{0.40f, 30}, Still{0.20f, 0}, Still{0.20f, 30}}) {
        std::printf("width %2.0f %%, tilt %2.0f deg:", h.share * 100, h.tilt);
        for (pl::RecognitionMode mode : modes) {
            long frames = 0, hits = 0;
            std::vector<double> jitters;
            int flipped = 0;
            double widest = 0;
            for (int i = 0; i < n; ++i) {
                // Seeded by the card alone, so the two modes are filmed with the same camera seed.
                Film film(*cards[size_t(i)], pl::mixSeed(91, std::uint64_t(i)));
                film.camera->show(cards[size_t(i)]->rgba, 0, 1e9,
                                  pl::heldPose(*film.camera, h.share, h.tilt, {640, 480}));
                // The first second locks on; the jitter is measured on the 40 frames after it.
                FilmRun lock = runFilm(*cards[size_t(i)], film, mode, 1.0, 1.0 + 70 / 30.0);
                FilmRun r;
                // Keeps the last 40 hits: with 65 hits the first 25 are dropped, and with 40 or
                // fewer all are kept.
                const size_t skip = size_t(std::max<long>(0, long(lock.corners.size()) - 40));
                r.frames = std::min<long>(40, lock.frames), r.hits = std::min<long>(40, lock.hits);
                r.corners.assign(lock.corners.begin() + long(skip), lock.corners.end());
                r.normals.assign(lock.normals.begin() + long(skip), lock.normals.end());
                frames += r.frames, hits += r.hits;
                // Films with fewer than two hits are left out, as their jitter of 0 would say
                // nothing.
                if (r.corners.size() >= 2) jitters.push_back(jitter(r));
                const double spread = normalSpread(r);
                // A pose that jumps between two readings of the same corners shows up as a wide
                // spread of normals even when the corners hardly move.
                flipped += spread > 3.0;
                widest = std::max(widest, spread);
            }
            std::sort(jitters.begin(), jitters.end());
            double mean = 0;
            for (double j : jitters) mean += j / double(std::max<size_t>(1, jitters.size()));
            std::printf("  %s found %5.1f %% jitter mean %5.2f median %5.2f px, flips %d (widest %5.1f deg)%s",
                        pl::PatternTracker::Settings{}.mode == mode ? "tracked" : "per-frame", pct(hits, frames), mean,
                        jitters.empty() ? 0.0 : jitters[jitters.size() / 2], flipped, widest,
                        mode == modes[0] ? " |" : "\n");
        }
    }

    // 20 cm/s for a 9 cm card: 2.2 card widths a second across the frame, after a still second.
    std::printf("\nMoving card, 20 cm/s (a 9 cm card: 2.2 widths a second), %d unit cards; tracked | per-frame\n", n);
    std::printf(
        "(during the move: found share, mean corner error px, lag: error along the motion in frames of travel)\n");
    for (float share : {0.40f, 0.25f}) {
        std::printf("width %2.0f %%:", share * 100);
        for (pl::RecognitionMode mode : modes) {
            long frames = 0, hits = 0;
            double errSum = 0, lagSum = 0;
            long moving = 0;
            for (int i = 0; i < n; ++i) {
                Film film(*cards[size_t(i)], pl::mixSeed(93, std::uint64_t(i)));
                pl::CardPose a = pl::heldPose(*film.camera, share, 15, {640, 480}), b = a;
                // The frame is 1 / share card widths wide. Half of that, less half a card and a
                // margin of 0.05, is how far the middle may go: 0.7 widths at a share of 0.40,
                // 1.45 at 0.25.
                const float room = (0.5f / share) - 0.55f;  // card widths from the middle that keep it whole
                a.x = -room * a.distance / a.distance, b.x = room;
                // The path runs from -room to room. At a share of 0.40 that is 1.4 widths, which
                // takes about 0.64 s.
                const double travel = 2 * room / 2.2;  // seconds
                film.camera->show(cards[size_t(i)]->rgba, 0, 1.5, a);
                film.camera->move(cards[size_t(i)]->rgba, 1.5, 1.5 + travel, a, b);
                // Shots in order: the move follows the still one; the truth is the move's.
                FilmRun r = runFilm(*cards[size_t(i)], film, mode, 0.5, 1.5 + travel);
                for (size_t k = 0; k < r.motion.size(); ++k) {
                    // Hits with less than a pixel of travel are left out: they don't belong to the
                    // move, and dividing by so small a travel would blow up the lag.
                    if (r.motion[k] < 1.0f) continue;
                    ++moving;
                    double e = 0;
                    for (size_t c = 0; c < 4; ++c) e += cv::norm(r.corners[k][c] - r.truth[k][c]) * 0.25;
                    errSum += e;
                    // Turns pixels into frames of travel, with the sign changed so that behind is
                    // positive. Six pixels behind at 12 px a frame is a lag of 0.5.
                    lagSum += -r.along[k] / r.motion[k];
                }
                frames += long(travel * 30), hits += moving;
            }
            std::printf("  %s found %5.1f %% error %5.2f px lag %5.2f frames%s",
                        mode == modes[0] ? "tracked" : "per-frame",
                        pct(moving, frames) > 100 ? 100.0 : pct(moving, frames), moving ? errSum / double(moving) : 0.0,
                        moving ? lagSum / double(moving) : 0.0, mode == modes[0] ? " |" : "\n");
            (void)hits;
        }
    }
}

void writeFrames(const Pack& pack) {
    std::error_code ec;
    std::filesystem::create_directories(options.writeFrames, ec);
    // The first card loaded is the unit card of step 1, unit 1, and the seed is the one
    // measureCard gives to index 0, so without --same-views the files show the views behind that
    // card's numbers.
    const Card& card = pack.cards.front();
    pl::CardViews views({640, 480}, pl::mixSeed(2024, 0));
    cv::Mat frame, bgr;
    char name[64];
    for (int k = 0; k < options.views; ++k) {
        views.film(card.rgba, k, frame);
        // imwrite expects BGR; written as RGBA, the files would have red and blue exchanged.
        cv::cvtColor(frame, bgr, cv::COLOR_RGBA2BGR);
        std::snprintf(name, sizeof name, "/view%03d.png", k);
        cv::imwrite(options.writeFrames + name, bgr);
    }
    std::printf("wrote %d frames of %s to %s\n", options.views, card.name.c_str(), options.writeFrames.c_str());
}

// Times rendering alone. The card is random noise, and the one film call before the loop sets up
// the shot and the frame buffer.
void BM_RealisticFrame640x480(benchmark::State& state) {
    pl::CardViews views;
    cv::Mat card(300, 400, CV_8UC4);
    cv::randu(card, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::Mat frame;
    views.film(card, 0, frame);
    double t = 0;
    for (auto _ : state) {
        views.camera().render(t, {640, 480}, frame);
        // The time moves on by one camera frame per pass, so each pass renders a new moment and
        // not the same one again.
        t += 1.0 / 30;
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_RealisticFrame640x480)->Unit(benchmark::kMillisecond);

// The cost of one frame: a bare ORB of it, the tracker following a held card, the tracker
// searching while the card is away (the whole frame and one window), one core.
struct CostFrames {
    std::vector<cv::Mat> held, empty;
    cv::Mat card;
    CostFrames() {
        pl::CardViews views;
        card = cv::Mat(320, 448, CV_8UC4);
        cv::Mat grey = benchrig::page(7);
        cv::Mat small;
        cv::resize(grey, small, card.size());
        cv::cvtColor(small, card, cv::COLOR_GRAY2RGBA);
        // The same camera films both sets. Clearing the shots first removes the card, so the
        // second set shows only what lies behind it.
        pl::VirtualCamera& cam = views.camera();
        cam.shots.clear();
        cam.show(card, 0, 1e9, pl::heldPose(cam, 0.40f, 15, {640, 480}));
        for (int k = 0; k < 30; ++k) {
            cv::Mat f, g;
            // Starts one second into the shot and moves on by one camera frame each time, like a
            // real film.
            cam.render(1 + k / 30.0, {640, 480}, f);
            cv::cvtColor(f, g, cv::COLOR_RGBA2GRAY);
            held.push_back(g);
        }
        cam.shots.clear();
        for (int k = 0; k < 30; ++k) {
            cv::Mat f, g;
            cam.render(1 + k / 30.0, {640, 480}, f);
            cv::cvtColor(f, g, cv::COLOR_RGBA2GRAY);
            empty.push_back(g);
        }
    }
};
CostFrames& costFrames() {
    // Built on first use and then shared, so every cost benchmark runs on the same frames.
    static CostFrames frames;
    return frames;
}

void BM_BareOrbOfAFrame(benchmark::State& state) {
    auto& f = costFrames();
    cv::Ptr<cv::ORB> orb = pl::ExactOrb::create(1000);
    std::vector<cv::KeyPoint> k;
    cv::Mat d;
    size_t i = 0;
    // Goes round the 30 frames, which averages out how much detail each of them has.
    for (auto _ : state) orb->detectAndCompute(f.held[i++ % f.held.size()], cv::noArray(), k, d);
}
BENCHMARK(BM_BareOrbOfAFrame)->Unit(benchmark::kMillisecond);

// Times single tracker steps, either on a held card or on frames without it. It trains through the
// detector directly, so --swapped-grey has no effect here.
void trackerCost(benchmark::State& state, bool held, pl::RecognitionMode mode) {
    auto& f = costFrames();
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, true);
    cv::Mat prepared;
    cv::cvtColor(f.card, prepared, cv::COLOR_RGBA2BGR);
    pl::Pattern pattern;
    detector.buildPatternFromImage(prepared, pattern);
    detector.train(pattern);
    pl::PatternTracker::Settings s;
    s.mode = mode;
    pl::PatternTracker tracker(s);
    const pl::CameraModel model = pl::buildCameraModel(640, 480, 1280, 720);
    tracker.setCamera(model.camMatrix, model.distCoeffs);
    pl::PatternTrackingInfo info;
    const auto& frames = held ? f.held : f.empty;
    double t = 0;
    int minimum = 20;
    // Ten untimed steps let the tracker lock on, or settle into searching, so the first moments
    // don't distort the mean.
    for (int k = 0; k < 10; ++k) tracker.step(detector, frames[size_t(k)], minimum, t += 1 / 30.0, info);
    size_t i = 10;
    long hits = 0;
    for (auto _ : state) {
        // The frames start again after the last one, but the time keeps rising, so the tracker
        // never sees the clock run backwards.
        const bool hit = tracker.step(detector, frames[i++ % frames.size()], minimum, t += 1 / 30.0, info);
        // The same adaptive minimum as in runFilm, so the cost is measured at the thresholds the
        // film tables use.
        minimum = hit ? std::min(minimum + 4, 50) : std::max(minimum - 2, 8);
        hits += hit;
    }
    // Read this next to the time: it should be near 1 for a held card and near 0 without one, or
    // the time describes some other case.
    state.counters["hits"] = double(hits) / double(state.iterations());
}
void BM_TrackedHeldCard(benchmark::State& state) { trackerCost(state, true, pl::RecognitionMode::Tracked); }
void BM_PerFrameHeldCard(benchmark::State& state) { trackerCost(state, true, pl::RecognitionMode::PerFrame); }
void BM_TrackedSearchingWhileLost(benchmark::State& state) { trackerCost(state, false, pl::RecognitionMode::Tracked); }
void BM_PerFrameSearchingWhileLost(benchmark::State& state) {
    trackerCost(state, false, pl::RecognitionMode::PerFrame);
}
BENCHMARK(BM_TrackedHeldCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerFrameHeldCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackedSearchingWhileLost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerFrameSearchingWhileLost)->Unit(benchmark::kMillisecond);

// Stores one of the bench's own options and returns true. The comma expressions assign first and
// then return true. Unknown arguments return false and are left for the benchmark library.
bool takeOption(const char* arg) {
    auto value = [&](const char* name) -> const char* {
        const size_t n = std::strlen(name);
        // The names include the equals sign, so "--views=" can't match "--check-views=" or a
        // longer option.
        return std::strncmp(arg, name, n) == 0 ? arg + n : nullptr;
    };
    // 0 skips the per-frame table.
    if (const char* v = value("--views=")) return options.views = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--check-views=")) return options.checkViews = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--threads=")) return options.threads = std::max(1, std::atoi(v)), true;
    // Zero is a valid value and skips the table, as it does for --film-cards, whereas --threads is
    // raised to at least 1.
    if (const char* v = value("--unlock-cards=")) return options.unlockCards = std::max(0, std::atoi(v)), true;
    if (const char* v = value("--write-frames=")) return options.writeFrames = v, true;
    if (const char* v = value("--progress-power=")) return options.progressPower = float(std::atof(v)), true;
    if (const char* v = value("--card-contrast=")) return options.cardContrast = float(std::atof(v)), true;
    if (std::strcmp(arg, "--swapped-grey") == 0) return options.swappedGrey = true, true;
    if (std::strcmp(arg, "--compare-check") == 0) return options.compareCheck = true, true;
    if (std::strcmp(arg, "--same-views") == 0) return options.sameViews = true, true;
    if (std::strcmp(arg, "--no-windows") == 0) return options.windows = false, true;
    if (const char* v = value("--film-cards=")) return options.filmCards = std::max(0, std::atoi(v)), true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Keeps the program's name and every argument that isn't ours, to be handed to the benchmark
    // library at the end.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (!takeOption(argv[i])) rest.push_back(argv[i]);
    int restCount = int(rest.size());
    // The bench starts its own workers, so OpenCV is kept to one thread. That also makes the timed
    // benchmarks single-threaded.
    cv::setNumThreads(1);
    pl::Log::setStderr(false);
    Pack pack;
    // Must come after the options, because the contrast is applied while the cards are loaded.
    if (!loadPack(pack)) {
        std::fprintf(stderr, "recognition_realism: the demo pack was not found (build it first)\n");
        return 1;
    }
    // Writing frames and comparing with the check each replace the normal run. If both are asked
    // for, the frames win and the comparison doesn't run.
    if (!options.writeFrames.empty()) {
        writeFrames(pack);
        return 0;
    }
    if (options.compareCheck) {
        printCheckComparison(pack);
        return 0;
    }
    if (options.views > 0) printRealismTable(pack);
    if (options.filmCards > 0) printStillAndMovingTables(pack);
    // This table has no switch of its own and is printed in every normal run.
    printGoalPoseMatches(pack);
    if (options.unlockCards > 0) printUnlockTable(pack);
    std::printf("\n");
    // The tables come first and the timed benchmarks last, when all the workers have ended and
    // can't disturb the timing.
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
