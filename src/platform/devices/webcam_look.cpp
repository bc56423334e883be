/*
 * Turns the ranges of a look into one fixed set of values per seed. drawShotLook pulls numbers one
 * after another from a Draw, whose state moves on through mixSeed, and scales them into their
 * ranges. The same look, seed and table count therefore give the same shot, as long as the order
 * of the draws stays as it is.
 */
#include "platform/devices/webcam_look.h"

#include <cmath>
#include <filesystem>

namespace pl {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Uniform draws from one shot's seed, in a fixed order.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    float unit() {
        state_ = mixSeed(state_, 0x9e3779b97f4a7c15ull);
        // The top 24 bits fit a float exactly, so the result stays below 1 and cannot round up to
        // it.
        return float(state_ >> 40) / float(1u << 24);
    }
    float in(const LookRange& r) { return r.lo + (r.hi - r.lo) * unit(); }
    bool chance(float p) { return unit() < p; }

private:
    std::uint64_t state_;
};

// Both ends must equal the identity: {0, 0.1} counts as on, though it may draw 0.
bool off(const LookRange& r, float identity) { return r.lo == identity && r.hi == identity; }

}  // namespace

std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t n) {
    // With n + 1, seed 0 and n = 0 still give a non-zero start; a zero would pass through all the
    // steps below unchanged.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * (n + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

WebcamLook WebcamLook::webcam() {
    WebcamLook l;
    l.inkSaturation = {0.70f, 0.90f};
    l.paperWhite = {215, 245};
    l.inkBlack = {22, 50};
    l.margin = {0.03f, 0.08f};
    l.exposure = {0.88f, 1.08f};
    l.gradient = {0.05f, 0.30f};
    l.vignette = {0.10f, 0.35f};
    l.shadowChance = 0.3f;
    l.shadowDepth = {0.20f, 0.45f};
    l.shadowSoftness = {10, 40};
    l.whiteBalance = {0.0f, 0.12f};
    l.whiteBalanceDrift = 0.03f;
    l.motionChance = 0.25f;
    l.defocus = {0.5f, 1.4f};
    l.motion = {3, 7};
    l.readNoise = {1.5f, 3.0f};
    // At the top of both noise ranges sigma is 3 in the dark and sqrt(9 + 36) = 6.7 at full white.
    l.shotNoise = {3.0f, 6.0f};
    l.jpegQuality = {60, 85};
    l.tablePhoto = true;
    return l;
}

bool WebcamLook::clean() const {
    return off(inkSaturation, 1) && off(paperWhite, 255) && off(inkBlack, 0) && off(margin, 0) && off(exposure, 1) &&
           off(gradient, 0) && off(vignette, 0) && (shadowChance <= 0 || off(shadowDepth, 0)) && off(whiteBalance, 0) &&
           whiteBalanceDrift == 0 && off(defocus, 0) && (motionChance <= 0 || off(motion, 0)) && off(readNoise, 0) &&
           off(shotNoise, 0) && off(jpegQuality, 0) && !tablePhoto;
}

ShotLook drawShotLook(const WebcamLook& look, std::uint64_t seed, int tableCount) {
    // Adding, removing or reordering a draw below changes all the values drawn after it, and so
    // the frames of existing seeds.
    Draw d(seed);
    ShotLook s;
    s.inkSaturation = d.in(look.inkSaturation);
    s.paperWhite = d.in(look.paperWhite);
    s.inkBlack = d.in(look.inkBlack);
    s.margin = d.in(look.margin);
    s.exposure = d.in(look.exposure);
    s.gradient = d.in(look.gradient);
    const float ga = kTwoPi * d.unit();
    s.gradientDirection = {std::cos(ga), std::sin(ga)};
    s.vignette = d.in(look.vignette);
    s.shadow = d.chance(look.shadowChance);
    // Depth is drawn only for a shot with a shadow, so the later values come one draw earlier
    // without one.
    s.shadowDepth = s.shadow ? d.in(look.shadowDepth) : 0;
    s.shadowSoftness = d.in(look.shadowSoftness);
    const float sa = kTwoPi * d.unit();
    s.shadowNormal = {std::cos(sa), std::sin(sa)};
    // Braces evaluate left to right, which fixes which draw becomes x and which y. Both fall
    // between 0.2 and 0.8.
    s.shadowPoint = {0.2f + 0.6f * d.unit(), 0.2f + 0.6f * d.unit()};
    // Warm or cool light: red and blue move apart, each by its own amount.
    const float warm = d.unit() < 0.5f ? 1.f : -1.f;
    // With warm = 1 and draws of 0.10 and 0.04, red becomes 1.10 and blue 0.96.
    s.redGain = 1 + warm * d.in(look.whiteBalance);
    s.blueGain = 1 - warm * d.in(look.whiteBalance);
    s.drift = look.whiteBalanceDrift;
    s.driftPhase = kTwoPi * d.unit();
    // The chance stands left of the && so that its draw is made even when the motion range is
    // zero.
    s.motionBlur = d.chance(look.motionChance) && look.motion.hi > 0;
    s.defocus = d.in(look.defocus);
    s.motionLength = d.in(look.motion);
    s.motionAngle = 180.f * d.unit();
    s.readNoise = d.in(look.readNoise);
    s.shotNoise = d.in(look.shotNoise);
    s.jpegQuality = int(std::lround(d.in(look.jpegQuality)));
    // A draw of 0.7 with 5 tables gives int(3.5) = 3. Without tables no number is drawn here,
    // which shifts the three lines below.
    s.table = look.tablePhoto && tableCount > 0 ? int(d.unit() * float(tableCount)) % tableCount : -1;
    s.tableOffset = {d.unit(), d.unit()};
    s.tableZoom = 1.0f + 0.6f * d.unit();
    s.tableMirrored = d.chance(0.5f);
    return s;
}

std::vector<std::string> tablePhotoFiles() {
    // Table tops, desks and toys on a table, as a card held up in a child's room has behind it.
    static const char* const kDir = "/usr/share/doc/opencv-doc/examples/data/";
    static const char* const kNames[] = {"stuff.jpg", "ela_original.jpg", "smarties.png", "rubberwhale1.png",
                                         "fruits.jpg"};
    std::vector<std::string> found;
    std::error_code ec;
    for (const char* name : kNames) {
        const std::string path = std::string(kDir) + name;
        // The error_code overload turns a failed lookup into false instead of an exception.
        if (std::filesystem::is_regular_file(path, ec)) found.push_back(path);
    }
    return found;
}

}  // namespace pl
