#pragma once
// How much of the content pack is on the device. A host that streams the pack in while the
// course already runs (the web page) provides one; without one the whole pack is there, as on
// the desktop and headless hosts.
#include "platform/core/engine.h"

namespace pl {

class PackArrival {
public:
    virtual ~PackArrival() = default;
    // Whether everything the step's scenes read has arrived: its own files and those all
    // steps share.
    virtual bool stepArrived(int step) const = 0;
    // How much of that has arrived, 0 to 1.
    virtual float stepProgress(int step) const = 0;
    // The child wants the step now: it comes before the others still on their way.
    virtual void hurry(int step) = 0;
};

// True when the engine has no streaming host, else what it says.
bool stepArrived(const Engine& engine, int step);

}  // namespace pl
