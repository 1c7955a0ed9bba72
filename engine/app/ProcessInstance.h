#pragma once

// The process-wide object of a type, made on first use and deleted when the
// application tears down; a use after that makes a new one. Main thread only.
template <typename T>
class ProcessInstance
{
public:
    // Null only when memory ran out.
    static T* Get()
    {
        if (instance_ == nullptr)
            instance_ = new T;
        return instance_;
    }

    // The slot is cleared first, so a destructor that looks for the
    // instance never finds the one being deleted.
    static void Delete()
    {
        T* instance = instance_;
        instance_ = nullptr;
        delete instance;
    }

private:
    static inline T* instance_ = nullptr;
};
