#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"

#include <algorithm>
#include <vector>

// The objects of one kind that a device made. The list holds no reference:
// each object adds itself when made and removes itself in its destructor.
// Every operation takes the device lock.
template <typename T>
class DAL_GLSL_ObjectList
{
public:
    using Destroyer = void (*)(T* object);

    explicit DAL_GLSL_ObjectList(CriticalSection& lock) : lock_(lock) {}
    DAL_GLSL_ObjectList(const DAL_GLSL_ObjectList&) = delete;
    DAL_GLSL_ObjectList& operator=(const DAL_GLSL_ObjectList&) = delete;

    void Add(T* object)
    {
        CriticalSectionGuard guard(lock_);
        objects_.push_back(object);
    }

    // Removes the first entry equal to the object, keeping the order of the
    // others; false when it was not listed.
    bool Remove(T* object)
    {
        CriticalSectionGuard guard(lock_);
        const auto found = std::find(objects_.begin(), objects_.end(), object);
        if (found == objects_.end())
            return false;
        objects_.erase(found);
        return true;
    }

    // The first listed object with the key, with one more reference. An
    // object whose count already fell to 0 is being destroyed on another
    // thread and is passed over.
    template <typename Key>
    RefHolder<T> FindByKey(const Key& key) const
    {
        CriticalSectionGuard guard(lock_);
        for (T* object : objects_)
        {
            if (object->GetKey() == key && object->TryAddRef())
                return RefHolder<T>::Adopt(object);
        }
        return RefHolder<T>();
    }

    // The object under the key as FindByKey gives it, else a new one from
    // construct(), listed before the lock is left.
    template <typename Key, typename Construct>
    RefHolder<T> FindOrAdd(const Key& key, Construct&& construct)
    {
        CriticalSectionGuard guard(lock_);
        RefHolder<T> found = FindByKey(key);
        if (found)
            return found;
        T* object = construct();
        objects_.push_back(object);
        return RefHolder<T>::Adopt(object);
    }

    std::size_t Count() const
    {
        CriticalSectionGuard guard(lock_);
        return objects_.size();
    }

    // Destroys the first entry until none is left, whatever references
    // remain; each destructor takes its object off the list.
    void DestroyAll(Destroyer destroy)
    {
        for (;;)
        {
            T* first = nullptr;
            {
                CriticalSectionGuard guard(lock_);
                if (objects_.empty())
                    return;
                first = objects_.front();
            }
            destroy(first);
        }
    }

private:
    CriticalSection& lock_;
    std::vector<T*> objects_;
};
