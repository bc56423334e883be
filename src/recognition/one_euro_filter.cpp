/*
 * Low-passes each value in place, with a cut-off taken from its own smoothed speed. A first call,
 * or a changed count, only stores the values and zeroes the speeds.
 */
#include "recognition/one_euro_filter.h"

#include <cmath>

namespace pl {
namespace {

// Weight of the new sample, between 0 and 1: a 1 Hz cut-off at 30 fps gives tau 0.159 and a weight
// near 0.17.
float smoothing(float cutoff, double dt) {
    const double tau = 1.0 / (2.0 * 3.14159265358979323846 * double(cutoff));
    return float(1.0 / (1.0 + tau / dt));
}

}  // namespace

OneEuroFilter::OneEuroFilter() : settings_(Settings{}) {}

void OneEuroFilter::filter(float* values, int count, double dt) {
    if (!primed_ || int(value_.size()) != count) {
        value_.assign(values, values + count);
        speed_.assign(size_t(count), 0.0f);
        primed_ = true;
        return;
    }
    if (dt <= 0) dt = 1.0 / 30.0;
    const float speedAlpha = smoothing(settings_.derivativeCutoff, dt);
    for (int i = 0; i < count; ++i) {
        const float raw = float((double(values[i]) - double(value_[size_t(i)])) / dt);
        float& speed = speed_[size_t(i)];
        speed += speedAlpha * (raw - speed);
        const float alpha = smoothing(settings_.minCutoff + settings_.beta * std::fabs(speed), dt);
        float& value = value_[size_t(i)];
        value += alpha * (values[i] - value);
        values[i] = value;
    }
}

}  // namespace pl
