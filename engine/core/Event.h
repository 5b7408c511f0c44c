// Multicast callbacks: invoked in order of adding, over a snapshot, so listeners may add or remove
// listeners while an invoke runs. A listener with an owner is skipped once the owner is gone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"

namespace eng {

using ListenerId = uint64_t;

template <class... Args> class Event {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId Add(Fn fn) { return AddWithOwner(Handle{}, std::move(fn)); }
    ListenerId Add(const Handleable* owner, Fn fn) {
        return AddWithOwner(owner ? owner->GetHandle() : Handle{}, std::move(fn));
    }

    void Remove(ListenerId id) {
        if (!list_) return;
        auto next = std::make_shared<List>();
        for (const auto& l : *list_)
            if (l.id != id) next->push_back(l);
        list_ = std::move(next);
    }
    void RemoveOwner(const Handleable* owner) {
        if (!list_ || !owner) return;
        auto next = std::make_shared<List>();
        for (const auto& l : *list_)
            if (!(l.owner == owner->GetHandle())) next->push_back(l);
        list_ = std::move(next);
    }
    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    size_t Count() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        if (!list_) return;
        auto snapshot = list_; // keeps the listeners alive even if the event is cleared meanwhile
        for (const auto& l : *snapshot) {
            if (l.owner && !ResolveHandle(l.owner)) continue;
            l.fn(args...);
        }
    }

private:
    struct Listener {
        ListenerId id;
        Handle owner;
        Fn fn;
    };
    using List = std::vector<Listener>;

    ListenerId AddWithOwner(Handle owner, Fn fn) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        ListenerId id = ++nextId_;
        next->push_back({id, owner, std::move(fn)});
        list_ = std::move(next);
        return id;
    }

    std::shared_ptr<const List> list_;
    ListenerId nextId_ = 0;
};

} // namespace eng
