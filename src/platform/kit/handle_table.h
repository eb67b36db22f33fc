// Fixed tables of kit objects behind handles. A handle carries its kind, a
// generation and the slot, so it is never 0 or -1 and a stale one is refused.
#pragma once
#include <mutex>

template <typename T, int Capacity, int Kind>
class HandleTable {
public:
    static_assert(Capacity <= 0x10000 && Kind > 0 && Kind < 64);

    int add(const T& value) {
        std::lock_guard<std::mutex> g(lock_);
        for (int i = 0; i < Capacity; ++i) {
            const int slot = (next_ + i) % Capacity;
            if (!used_[slot]) {
                used_[slot] = true;
                items_[slot] = value;
                generation_[slot] = (generation_[slot] + 1) & 0x3F;
                next_ = (slot + 1) % Capacity;
                return (Kind << 24) | (generation_[slot] << 16) | slot;
            }
        }
        return -1;
    }
    bool find(int handle, T* out) {
        std::lock_guard<std::mutex> g(lock_);
        const int slot = slotOf(handle);
        if (slot < 0) return false;
        if (out) *out = items_[slot];
        return true;
    }
    // Runs f(T&) on the entry under the lock; false when the handle is bad.
    template <typename F>
    bool with(int handle, F f) {
        std::lock_guard<std::mutex> g(lock_);
        const int slot = slotOf(handle);
        if (slot < 0) return false;
        f(items_[slot]);
        return true;
    }
    bool remove(int handle) {
        T gone{};
        {
            std::lock_guard<std::mutex> g(lock_);
            const int slot = slotOf(handle);
            if (slot < 0) return false;
            used_[slot] = false;
            std::swap(gone, items_[slot]);
        }
        return true;  // `gone` is released outside the lock
    }
    void clear() {
        for (int i = 0; i < Capacity; ++i) {
            T gone{};
            std::lock_guard<std::mutex> g(lock_);
            if (!used_[i]) continue;
            used_[i] = false;
            std::swap(gone, items_[i]);
        }
    }
    // Calls f(handle, T&) for every entry under the lock.
    template <typename F>
    void forEach(F f) {
        std::lock_guard<std::mutex> g(lock_);
        for (int i = 0; i < Capacity; ++i)
            if (used_[i]) f((Kind << 24) | (generation_[i] << 16) | i, items_[i]);
    }

private:
    int slotOf(int handle) const {
        if (handle <= 0 || (handle >> 24) != Kind) return -1;
        const int slot = handle & 0xFFFF;
        if (slot >= Capacity || !used_[slot] || ((handle >> 16) & 0xFF) != generation_[slot]) return -1;
        return slot;
    }

    std::mutex lock_;
    T items_[Capacity]{};
    bool used_[Capacity]{};
    int generation_[Capacity]{};
    int next_ = 0;
};
