#pragma once
// The step character's introduction before speaking and the word quiz: which animation it plays
// and which of the four introduction clips (step 1, step 2, odd and even units of step 3) is heard.
namespace pl {

struct Introduction {
    int animation = 1;
    int clipIndex = 0;
};

inline Introduction introductionFor(int step, int unit) {
    if (step != 3) return {1, step - 1};
    const bool odd = unit % 2 != 0;
    return {odd ? 0 : 1, odd ? step - 1 : step};
}

}  // namespace pl
