#pragma once

#include <atomic>
#include <cstdint>

// Base of shared objects with an intrusive reference count. A new object
// carries one reference, owned by whoever constructed it; the last Release
// deletes it.
class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    // Drops one reference; deletes the object when it was the last. Returns
    // the count left.
    virtual std::int32_t Release();

    void AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }
    // Adds a reference only while the object is still alive. A cache that
    // finds an object whose count already reached 0 on another thread must
    // treat it as missing: it is being destroyed.
    bool TryAddRef();
    std::int32_t GetRefCount() const { return refCount_.load(std::memory_order_acquire); }

protected:
    virtual ~RefCounted() = default;
    // Drops one reference without deleting; returns the count left. For
    // objects whose last release hands them to a cache instead.
    std::int32_t DecrementRef() { return refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    // Drops one reference unless it is the last and returns the count left;
    // 0, nothing dropped, when it is the last. For caches that drop a last
    // reference under their lock.
    std::int32_t DecrementRefUnlessLast();
    // Deletes through the virtual destructor; for owners that destroy an
    // object whatever references remain.
    static void DeleteObject(RefCounted* object) { delete object; }

private:
    std::atomic<std::int32_t> refCount_{1};
};
