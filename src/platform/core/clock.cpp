#include "platform/core/clock.h"

#include <algorithm>

namespace pl {

double RealClock::advance(std::int64_t frame) {
    auto now = clock::now();
    if (frame <= 1) {
        start_ = now - std::chrono::microseconds(16667);
        last_ = 1.0 / 60;
        return last_;
    }
    double t = std::chrono::duration<double>(now - start_).count();
    // A stall (a debugger, a slow disk) counts as at most a third of a second.
    last_ = std::min(t, last_ + 1.0 / 3);
    return last_;
}

}  // namespace pl
