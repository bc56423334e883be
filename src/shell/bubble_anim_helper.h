#pragma once
// The end of a word bubble's pop animation hides the bubble.
#include <string_view>

#include "platform/core/object.h"
#include "platform/media/animation.h"

namespace pl {

class BubbleAnimHelper : public Behaviour, public OperationTarget {
public:
    PL_COPYABLE(BubbleAnimHelper)

    void onBubblePopEnd() { gameObject().setActive(false); }

    bool callOperation(std::string_view name) override {
        if (name != "ANIMFUNC_BubblePopEnd") return false;
        onBubblePopEnd();
        return true;
    }
};

}  // namespace pl
