#pragma once
// The colouring models of every step and unit; one instance per scene.
#include "content/records.h"
#include "platform/core/engine.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"

namespace pl {

class ModelingDatabase : public Behaviour, public SingleInstance<ModelingDatabase> {
public:
    ModelData colouringModelList;

    void onCreated() override {
        if (instance && instance != this) {
            engine().destroy(&gameObject());
            return;
        }
        claimInstance(this);
    }
    void onDestroyed() override { releaseInstance(this); }
};

}  // namespace pl
