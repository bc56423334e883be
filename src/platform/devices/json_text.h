#pragma once
// JSON read from outside the program (the preference file, content records): parsed strictly
// and refused when nested deeper than any real record, so a hostile file can neither exhaust
// the stack of a later recursive walk (dump, compare) nor blow up in size when written back.
#include <nlohmann/json.hpp>
#include <string>

namespace pl {

inline constexpr int kMaxJsonDepth = 64;

enum class JsonTextError { None, NotJson, TooDeep };

// A discarded value when the text is not JSON. Past the depth limit the error is TooDeep and the
// value is what lies within the limit (the deeper containers left out): most readers refuse
// it, one that salvages what it can may use it.
nlohmann::json parseJsonText(const std::string& text, JsonTextError* error);

// The reason as a log line ends it: "is not valid JSON" or "is nested deeper than 64 levels".
std::string describe(JsonTextError error);

}  // namespace pl
