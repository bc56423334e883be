#include "platform/devices/json_text.h"

namespace pl {

nlohmann::json parseJsonText(const std::string& text, JsonTextError* error) {
    using Event = nlohmann::json::parse_event_t;
    bool tooDeep = false;
    // The parser keeps its own stack, so it walks any depth; a container past the limit is
    // dropped as it starts and never built.
    auto limit = [&tooDeep](int depth, Event event, nlohmann::json&) {
        if ((event != Event::array_start && event != Event::object_start) || depth < kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    };
    nlohmann::json parsed = nlohmann::json::parse(text, limit, false);
    if (error)
        *error = parsed.is_discarded() ? JsonTextError::NotJson
                 : tooDeep             ? JsonTextError::TooDeep
                                       : JsonTextError::None;
    return parsed;
}

std::string describe(JsonTextError error) {
    switch (error) {
        case JsonTextError::TooDeep: return "is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        case JsonTextError::NotJson: return "is not valid JSON";
        case JsonTextError::None: break;
    }
    return "is valid JSON";
}

}  // namespace pl
