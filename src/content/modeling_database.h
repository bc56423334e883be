#pragma once
// The colouring models of every step and unit; one instance per scene.
#include "content/records.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace pl {

class ModelingDatabase : public Behaviour {
public:
    static ModelingDatabase* Instance;

    ModelData coloringModelList;

    void onCreated() override {
        if (Instance && Instance != this) {
            engine().destroy(&gameObject());
            return;
        }
        Instance = this;
    }
    void onDestroyed() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace pl
