#include "shell/client_data.h"

#include <nlohmann/json.hpp>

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

// A missing list reads as empty (then padded); anything but booleans makes the record unreadable.
bool readFlags(const nlohmann::json& step, const char* key, std::vector<bool>& out, bool& padded) {
    out.clear();
    if (step.contains(key)) {
        const auto& list = step[key];
        if (!list.is_array()) return false;
        for (const auto& v : list) {
            if (!v.is_boolean()) return false;
            out.push_back(v.get<bool>());
        }
    }
    if (out.size() < static_cast<size_t>(ClientData::kFlags)) {
        out.resize(ClientData::kFlags, false);
        padded = true;
    }
    return true;
}

}  // namespace

std::optional<ParsedClientData> parseClientData(const std::string& text) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    ParsedClientData parsed;
    if (root.contains("stepDatas")) {
        const auto& steps = root["stepDatas"];
        if (!steps.is_array()) return std::nullopt;
        for (const auto& s : steps) {
            if (!s.is_object()) return std::nullopt;
            StepData step;
            if (!readFlags(s, "unitsUnlock", step.unitsUnlock, parsed.padded) ||
                !readFlags(s, "unitCameraUnlock", step.unitCameraUnlock, parsed.padded))
                return std::nullopt;
            parsed.data.stepDatas.push_back(std::move(step));
        }
    }
    while (parsed.data.stepDatas.size() < static_cast<size_t>(ClientData::kSteps)) {
        parsed.data.stepDatas.emplace_back();
        parsed.padded = true;
    }
    return parsed;
}

}  // namespace pl
