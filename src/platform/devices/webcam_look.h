#pragma once
// What a cheap webcam pointed at a home-printed card adds to the clean picture: the printer's
// ink gamut and white margin, uneven light, white balance drift, defocus or motion blur, sensor
// noise that grows with brightness, JPEG compression, and a real photograph as the table.
//
// Every effect is a setting; all are off in a default WebcamLook (the clean virtual camera).
// Ranges are drawn once per shot (one card held up) from the shot's seed, so a seeded script
// films the same frames on every run:
//
//   camera->look = WebcamLook::webcam();
//   camera->loadTablePhotos();
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace pl {

// Drawn uniformly in [lo, hi] for each shot.
struct LookRange {
    float lo = 0;
    float hi = 0;
};

struct WebcamLook {
    // Printing.
    LookRange inkSaturation{1, 1};   // share of the picture's colour saturation the ink keeps
    LookRange paperWhite{255, 255};  // 8-bit level of the paper: the print's lightest
    LookRange inkBlack{0, 0};        // level of full ink: the print's darkest
    LookRange margin{0, 0};          // white paper around the picture, in picture widths
    // Light.
    LookRange exposure{1, 1};        // overall gain
    LookRange gradient{0, 0};        // broad falloff across the frame: light lost at the dark side
    LookRange vignette{0, 0};        // light lost in the frame's corners
    float shadowChance = 0;          // share of shots with a soft shadow across the card
    LookRange shadowDepth{0, 0};     // light lost inside the shadow
    LookRange shadowSoftness{0, 0};  // width of the shadow's edge, in pixels
    LookRange whiteBalance{0, 0};    // red and blue gains off 1 by up to this (each its own sign)
    float whiteBalanceDrift = 0;     // slow swing of those gains over time, same units
    // Optics and sensor.
    float motionChance = 0;       // share of shots blurred by motion instead of defocus
    LookRange defocus{0, 0};      // Gaussian sigma, pixels
    LookRange motion{0, 0};       // motion blur length, pixels
    LookRange readNoise{0, 0};    // noise sigma in the dark, 8-bit units
    LookRange shotNoise{0, 0};    // extra sigma at full white: sigma^2 = read^2 + shot^2 * level / 255
    LookRange jpegQuality{0, 0};  // 0: frames are not compressed
    // The table behind the card: one of the camera's table photographs, cropped per shot.
    bool tablePhoto = false;

    // A cheap webcam over a home-printed card under room light.
    static WebcamLook webcam();
    // True when nothing is changed (the clean virtual camera).
    bool clean() const;
};

// One shot's draw of a look.
struct ShotLook {
    float inkSaturation = 1, paperWhite = 255, inkBlack = 0, margin = 0;
    float exposure = 1;
    float gradient = 0;
    cv::Vec2f gradientDirection{1, 0};
    float vignette = 0;
    bool shadow = false;
    float shadowDepth = 0, shadowSoftness = 0;
    cv::Vec2f shadowNormal{1, 0};       // unit; the shadow lies where (p - point) . normal > 0
    cv::Vec2f shadowPoint{0.5f, 0.5f};  // where its edge crosses the card, in card-relative units
    float redGain = 1, blueGain = 1;
    float drift = 0, driftPhase = 0;
    bool motionBlur = false;
    float defocus = 0, motionLength = 0, motionAngle = 0;
    float readNoise = 0, shotNoise = 0;
    int jpegQuality = 0;
    int table = -1;               // index into the camera's table photographs, -1 for none
    cv::Vec2f tableOffset{0, 0};  // crop position, 0..1 of the room left
    float tableZoom = 1;          // crop of 1 / zoom of the photograph
    bool tableMirrored = false;
};

ShotLook drawShotLook(const WebcamLook& look, std::uint64_t seed, int tableCount);

// A seed mixed with a number, well spread (splitmix64).
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t n);

// The real photographs that a Debian package ships (opencv-doc's sample pictures) and that
// look like a table top; empty when the package is not installed.
std::vector<std::string> tablePhotoFiles();

}  // namespace pl
