#pragma once
// The child's progress: which units and camera items of each step are unlocked.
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
    bool padded = false;  // steps or flags were missing and were added locked
};
// None when the text is not a progress record. A short record is padded with locked entries;
// every flag it has is kept, extra entries too.
std::optional<ParsedClientData> parseClientData(const std::string& text);

}  // namespace pl
