// The most recent entries of a record that would otherwise grow for as long as the program runs
// (events sent, pulses played, messages reported): at most `Capacity()` are kept, the oldest
// dropped first. Every entry has a running number from 0 that dropping does not change, so a
// reader that remembers where it stopped asks for what came since and learns what it missed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ranges>

namespace eng {

template <class T> class RecentList {
public:
    using value_type = T;
    using const_iterator = typename std::deque<T>::const_iterator;
    using iterator = const_iterator;
    using size_type = size_t;

    explicit RecentList(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

    void Push(T value) {
        items_.push_back(std::move(value));
        Trim();
    }
    // At least one entry is kept.
    void SetCapacity(size_t capacity) {
        capacity_ = std::max<size_t>(capacity, 1);
        Trim();
    }
    size_t Capacity() const { return capacity_; }
    // Forgets what is kept; the running numbers go on.
    void Clear() {
        first_ += items_.size();
        items_.clear();
    }

    // Entries ever pushed: the running number the next one gets.
    uint64_t Total() const { return first_ + items_.size(); }
    // The running number of the oldest entry kept.
    uint64_t FirstNumber() const { return first_; }
    // Entries from running number `from` on (every kept one when `from` is older than those).
    std::ranges::subrange<const_iterator> Since(uint64_t from) const {
        const uint64_t skip = from <= first_ ? 0 : std::min<uint64_t>(from - first_, items_.size());
        return {items_.begin() + static_cast<std::ptrdiff_t>(skip), items_.end()};
    }
    // How many entries from running number `from` on were no longer kept when asked for.
    uint64_t MissedSince(uint64_t from) const { return from < first_ ? first_ - from : 0; }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](size_t i) const { return items_[i]; }
    const T& front() const { return items_.front(); }
    const T& back() const { return items_.back(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    void Trim() {
        while (items_.size() > capacity_) {
            items_.pop_front();
            ++first_;
        }
    }

    std::deque<T> items_;
    size_t capacity_;
    uint64_t first_ = 0;
};

} // namespace eng
