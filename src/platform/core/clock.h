#pragma once
// Frame clocks: the headless host counts whole frames, the desktop host reads real time.
#include <chrono>
#include <cstdint>

namespace pl {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the first frame, for the frame that is starting.
    virtual double advance(std::int64_t frame) = 0;
};

// Exactly 1/60 s per frame: time = frames / 60.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int framesPerSecond = 60) : fps_(framesPerSecond) {}
    double advance(std::int64_t frame) override { return static_cast<double>(frame) / fps_; }

private:
    int fps_;
};

class RealClock : public Clock {
public:
    double advance(std::int64_t frame) override;

private:
    using clock = std::chrono::steady_clock;
    clock::time_point start_{};
    double last_ = 0;
};

}  // namespace pl
