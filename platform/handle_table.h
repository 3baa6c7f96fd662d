// A table of objects reached through opaque, pointer-sized handles.
//
// A handle is only a key: it is looked up, never dereferenced, so a stale or
// forged handle finds nothing. Every table draws its keys from one counter, so
// a handle of one kind (a file) is never mistaken for another (a bitmap), and
// keys are never reused while the process runs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform::detail {

// A fresh key, never 0 and never the invalid-handle value.
uintptr_t NextHandleKey();

template <class T>
class HandleTable {
public:
    void* Add(std::unique_ptr<T> item) {
        const uintptr_t key = NextHandleKey();
        items_.emplace(key, std::move(item));
        return reinterpret_cast<void*>(key);
    }

    T* Find(const void* handle) const {
        const auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
        return it == items_.end() ? nullptr : it->second.get();
    }

    bool Remove(const void* handle) { return items_.erase(reinterpret_cast<uintptr_t>(handle)) != 0; }

private:
    std::unordered_map<uintptr_t, std::unique_ptr<T>> items_;
};

} // namespace platform::detail
