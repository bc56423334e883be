#pragma once
// The child's progress: which units and camera items of each step are unlocked.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pl {

struct StepData {
    std::vector<bool> unitsUnlock;       // index = unit - 1
    std::vector<bool> unitCameraUnlock;  // index = camera item 0..9
    StepData();
};

struct ClientData {
    std::vector<StepData> stepDatas;  // index = step - 1
    static constexpr int kSteps = 3;
    static constexpr int kFlags = 10;
    // Three steps of ten locked units and ten locked camera items.
    static ClientData fresh();
};

// Compact JSON, keys in field order: {"stepDatas":[{"unitsUnlock":[...],"unitCameraUnlock":[...]},...]}
std::string toJson(const ClientData& data);

struct ParsedClientData {
    ClientData data;
    int padded = 0;    // steps or flags that were missing and were added locked
    int salvaged = 0;  // entries that were not booleans (or lists, or step objects): read as locked
};
// None when the text is not a progress record (not JSON, nested too deep, no object, or a
// "stepDatas" that is not a list). A short record is padded with locked entries; every flag it
// has is kept, extra entries too; anything in place of a flag reads as locked.
std::optional<ParsedClientData> parseClientData(const std::string& text);
std::optional<ParsedClientData> readClientData(const nlohmann::json& root);

}  // namespace pl
