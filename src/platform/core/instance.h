#pragma once
// A single live object's `Instance`, cleared when that object goes, so that nobody reaches a
// destroyed manager through it.
namespace pl {

template <class T>
class SingleInstance {
public:
    static inline T* Instance = nullptr;

protected:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = default;
    void claimInstance(T* self) { Instance = self; }
    // Before the object goes, so that other objects going in the same frame no longer reach it.
    void releaseInstance(T* self) {
        if (Instance == self) Instance = nullptr;
    }
    ~SingleInstance() {
        // A newer instance may have claimed the slot; only the holder clears it.
        if (Instance && static_cast<SingleInstance*>(Instance) == this) Instance = nullptr;
    }
};

}  // namespace pl
