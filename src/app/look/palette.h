#pragma once
// The app's colours: a warm backdrop, bright fills that a child tells apart, and for every
// fill the ink its labels are written in (at least 4.5:1 against it).
#include "platform/core/math.h"

namespace pl::look {

constexpr Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Backdrops.
inline constexpr Color kCream = rgb(255, 246, 229);
inline constexpr Color kPeach = rgb(255, 224, 189);
inline constexpr Color kSky = rgb(142, 209, 252);
inline constexpr Color kNight = rgb(43, 33, 64);  // behind the camera picture

// Inks.
inline constexpr Color kInk = rgb(43, 33, 64);
inline constexpr Color kPaper = rgb(255, 255, 255);

// A fill and the ink written on it.
struct Tone {
    Color fill;
    Color ink;
};

inline constexpr Tone kSun{rgb(255, 201, 60), kInk};          // the main action
inline constexpr Tone kLeaf{rgb(126, 217, 87), kInk};         // done, go on
inline constexpr Tone kWater{rgb(79, 179, 255), kInk};        // listen again, play
inline constexpr Tone kBerry{rgb(201, 58, 46), kPaper};       // record
inline constexpr Tone kGrape{rgb(122, 69, 201), kPaper};      // the camera's tools
inline constexpr Tone kCloud{rgb(255, 255, 255), kInk};       // way back, panels
inline constexpr Tone kDusk{rgb(43, 33, 64, 0.88f), kPaper};  // strips over the camera picture

// The colour of each step, light enough for ink.
Tone stepTone(int step);

// The fill under a pressed control: the same hue, darker.
Color pressedShade(Color c);

// WCAG relative luminance and contrast ratio of two opaque colours.
float luminance(Color c);
float contrastRatio(Color a, Color b);

}  // namespace pl::look
