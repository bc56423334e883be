#pragma once
// Colouring of speaking words with the step colour, and the sentence capital.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pl {

// Each word part p becomes p with every colour part wrapped in the step colour's tags, and every
// p of the sentence is replaced by that. Replacements look only at text, never inside the tags
// inserted here; empty parts are skipped.
std::string colourWords(const std::string& sentence, const std::vector<std::string>& wordParts,
                        const std::vector<std::string>& colourParts, Color stepColour);

// Upper-cases the first letter, or the one after a leading tag. `assetName` names the source in
// the log line written when the sentence is only a leading tag.
std::string capitaliseSentence(std::string sentence, const std::string& assetName);

}  // namespace pl
