#pragma once
// One set of hearts of the word quiz.
#include <vector>

#include "platform/ui/graphics.h"

namespace pl {

struct HeartData {
    std::vector<UIImage*> hearts;
};

}  // namespace pl
