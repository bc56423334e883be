#pragma once
// An event that several handlers can be wired to, raised without or with arguments.
#include <functional>
#include <utility>
#include <vector>

namespace pl {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void addListener(Handler h) { handlers_.push_back(std::move(h)); }
    void removeAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }

    void invoke(Args... args) const {
        // A handler may wire another one; only those present when raised run.
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i) handlers_[i](args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace pl
