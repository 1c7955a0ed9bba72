#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// A counted reference to a heap object, shared between threads: copies share
// one count, and the last reference to go deletes the object.
template <typename T>
class SharedRef
{
public:
    SharedRef() = default;
    explicit SharedRef(T* object) { Reset(object); }
    SharedRef(const SharedRef& other) : object_(other.object_), count_(other.count_)
    {
        if (count_ != nullptr)
            count_->fetch_add(1, std::memory_order_relaxed);
    }
    SharedRef(SharedRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), count_(std::exchange(other.count_, nullptr))
    {
    }
    SharedRef& operator=(SharedRef other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(count_, other.count_);
        return *this;
    }
    ~SharedRef() { Release(); }

    // Drops the current object and takes sole ownership of the new one; null
    // leaves the reference empty. When the count cannot be allocated the new
    // object is deleted and false returned.
    bool Reset(T* object)
    {
        Release();
        if (object == nullptr)
            return true;
        count_ = new std::atomic<std::int32_t>(1);
        if (count_ == nullptr)
        {
            delete object;
            return false;
        }
        object_ = object;
        return true;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    std::int32_t UseCount() const { return count_ == nullptr ? 0 : count_->load(std::memory_order_relaxed); }

private:
    void Release()
    {
        if (count_ != nullptr && count_->fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete count_;
            delete object_;
        }
        count_ = nullptr;
        object_ = nullptr;
    }

    T* object_ = nullptr;
    std::atomic<std::int32_t>* count_ = nullptr;
};
