/*
 * Converts the progress record to JSON text and back. parseClientData handles the text and hands
 * the tree to readClientData, which repairs each step through readFlags and counts what it had to
 * change. The caller uses those counts to decide whether the stored record can be trusted as it
 * stands, so each repair must be counted.
 */
#include "shell/client_data.h"

#include <nlohmann/json.hpp>

#include "platform/devices/json_text.h"

namespace pl {

StepData::StepData() : unitsUnlock(ClientData::kFlags, false), unitCameraUnlock(ClientData::kFlags, false) {}

ClientData ClientData::fresh() {
    ClientData d;
    for (int i = 0; i < kSteps; ++i) d.stepDatas.emplace_back();
    return d;
}

std::string toJson(const ClientData& data) {
    nlohmann::ordered_json root;
    auto& steps = root["stepDatas"] = nlohmann::ordered_json::array();
    for (const StepData& s : data.stepDatas) {
        nlohmann::ordered_json step;
        step["unitsUnlock"] = s.unitsUnlock;
        step["unitCameraUnlock"] = s.unitCameraUnlock;
        steps.push_back(std::move(step));
    }
    return root.dump();
}

namespace {

// A missing list reads as empty (then padded); a list that is no list, or an entry that is no
// boolean, reads as locked and is counted.
void readFlags(const nlohmann::json& step, const char* key, std::vector<bool>& out, ParsedClientData& parsed) {
    out.clear();
    if (auto it = step.find(key); it != step.end()) {
        if (it->is_array()) {
            for (const auto& v : *it) {
                if (!v.is_boolean()) ++parsed.salvaged;
                // The type check comes first because get<bool> throws on a value of another type;
                // a number or string becomes false but keeps its position, so later flags do not
                // shift.
                out.push_back(v.is_boolean() && v.get<bool>());
            }
        } else {
            ++parsed.salvaged;
        }
    }
    // Seven stored flags gain three locked ones and add 3 to padded; twelve stay twelve.
    if (out.size() < static_cast<size_t>(ClientData::kFlags)) {
        parsed.padded += ClientData::kFlags - static_cast<int>(out.size());
        out.resize(ClientData::kFlags, false);
    }
}

}  // namespace

std::optional<ParsedClientData> readClientData(const nlohmann::json& root) {
    if (!root.is_object()) return std::nullopt;
    ParsedClientData parsed;
    if (auto steps = root.find("stepDatas"); steps != root.end()) {
        if (!steps->is_array()) return std::nullopt;
        for (const auto& s : *steps) {
            StepData step;
            if (s.is_object()) {
                readFlags(s, "unitsUnlock", step.unitsUnlock, parsed);
                readFlags(s, "unitCameraUnlock", step.unitCameraUnlock, parsed);
            } else {
                // The step keeps the ten locked flags per list from its constructor, so this
                // counts as one salvaged entry and no padding.
                ++parsed.salvaged;
            }
            parsed.data.stepDatas.push_back(std::move(step));
        }
    }
    while (parsed.data.stepDatas.size() < static_cast<size_t>(ClientData::kSteps)) {
        parsed.data.stepDatas.emplace_back();
        // A record holding one complete step gains two more, adding 2 * 20 = 40.
        parsed.padded += 2 * ClientData::kFlags;
    }
    return parsed;
}

std::optional<ParsedClientData> parseClientData(const std::string& text) {
    JsonTextError error = JsonTextError::None;
    nlohmann::json root = parseJsonText(text, &error);
    if (error != JsonTextError::None) return std::nullopt;
    return readClientData(root);
}

}  // namespace pl
