// A table of objects reached through opaque, pointer-sized handles.
//
// A handle is only a key: it is looked up, never dereferenced, so a stale or
// forged handle finds nothing. Every table draws its keys from one counter, so
// a handle of one kind (a file) is never mistaken for another (a bitmap), and
// keys are never reused while the process runs. Tables may be used from
// several threads at once; an object found is its caller's to guard.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace platform::detail {

// A fresh key, never 0 and never the invalid-handle value.
uintptr_t NextHandleKey();

template <class T>
class HandleTable {
public:
    void* Add(std::unique_ptr<T> item) {
        const uintptr_t key = NextHandleKey();
        const std::unique_lock lock(mutex_);
        items_.emplace(key, std::move(item));
        return reinterpret_cast<void*>(key);
    }

    T* Find(const void* handle) const {
        const std::shared_lock lock(mutex_);
        const auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
        return it == items_.end() ? nullptr : it->second.get();
    }

    bool Remove(const void* handle) {
        std::unique_ptr<T> removed; // destroyed outside the lock
        const std::unique_lock lock(mutex_);
        const auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
        if (it == items_.end()) return false;
        removed = std::move(it->second);
        items_.erase(it);
        return true;
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<uintptr_t, std::unique_ptr<T>> items_;
};

} // namespace platform::detail
