/*
 * Answers for a step through the engine's PackArrival service, or true without one.
 */
#include "platform/devices/pack_arrival.h"

namespace pl {

bool stepArrived(const Engine& engine, int step) {
    const auto* arrival = engine.service<PackArrival>();
    return !arrival || arrival->stepArrived(step);
}

}  // namespace pl
