#pragma once
// A One Euro filter over a fixed number of values (the four corners of a found card): a low-pass
// filter whose cut-off rises with the speed of the values, so a still card stops shaking and a
// moving one is followed with little lag. Time steps are the caller's seconds (camera frames).
#include <vector>

namespace pl {

class OneEuroFilter {
public:
    struct Settings {
        float minCutoff = 1.0f;         // Hz, the cut-off at rest
        float beta = 0.05f;             // cut-off added per unit of speed (values per second)
        float derivativeCutoff = 1.0f;  // Hz, the cut-off of the speed estimate
    };

    OneEuroFilter();
    explicit OneEuroFilter(Settings settings) : settings_(settings) {}

    // Filters `count` values in place, `dt` seconds after the previous call; the first call
    // after a reset passes the values through. A non-positive dt counts as one 30 fps frame.
    void filter(float* values, int count, double dt);
    void reset() { primed_ = false; }
    bool primed() const { return primed_; }
    const Settings& settings() const { return settings_; }
    void setSettings(const Settings& s) { settings_ = s; }

private:
    Settings settings_;
    bool primed_ = false;
    std::vector<float> value_;
    std::vector<float> speed_;
};

}  // namespace pl
