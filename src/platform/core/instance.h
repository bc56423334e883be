#pragma once
// A single live object's `instance`, cleared when that object goes, so that nobody reaches a
// destroyed manager through it.
namespace pl {

template <class T>
class SingleInstance {
public:
    static inline T* instance = nullptr;

protected:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = default;
    void claimInstance(T* self) { instance = self; }
    // Before the object goes, so that other objects going in the same frame no longer reach it.
    void releaseInstance(T* self) {
        if (instance == self) instance = nullptr;
    }
    ~SingleInstance() {
        // A newer instance may have claimed the slot; only the holder clears it.
        if (instance && static_cast<SingleInstance*>(instance) == this) instance = nullptr;
    }
};

}  // namespace pl
