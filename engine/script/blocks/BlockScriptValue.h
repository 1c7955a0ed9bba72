#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// The storage of a script value that is a whole block. The script engine
// keeps value types on its stack with only 4-byte alignment, too little for
// a block (virtual table, pointers), so the storage is plain bytes with room
// to place the block at its own alignment inside them, wherever the engine
// put the storage.
template <typename T>
class BlockScriptValue
{
public:
    BlockScriptValue() { new (Slot()) T(); }
    BlockScriptValue(const BlockScriptValue& other) { new (Slot()) T(other.Get()); }
    BlockScriptValue& operator=(const BlockScriptValue&) = delete;
    ~BlockScriptValue() { Get().~T(); }

    T& Get() { return *std::launder(static_cast<T*>(Slot())); }
    const T& Get() const { return *std::launder(static_cast<const T*>(Slot())); }

    // The block in the script value at that address.
    static T& Of(void* object) { return static_cast<BlockScriptValue*>(object)->Get(); }
    // A script value standing for an object that already lies at its own
    // alignment, such as a block's member handed to a script by reference:
    // its slot is then the object itself.
    static BlockScriptValue& View(T& placed) { return *reinterpret_cast<BlockScriptValue*>(&placed); }

    // A new value whose block holds the given value.
    template <typename V>
    static BlockScriptValue Holding(const V& held)
    {
        BlockScriptValue value;
        value.Get().SetValue(held);
        return value;
    }

    // The script engine's construction and destruction behaviours.
    static void Construct(void* object) { new (object) BlockScriptValue(); }
    static void ConstructCopy(const BlockScriptValue& other, void* object) { new (object) BlockScriptValue(other); }
    static void Destruct(void* object) { static_cast<BlockScriptValue*>(object)->~BlockScriptValue(); }

private:
    void* Slot() const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(bytes_);
        const std::uintptr_t aligned = (address + alignof(T) - 1) & ~(std::uintptr_t{alignof(T)} - 1);
        return reinterpret_cast<void*>(aligned);
    }

    unsigned char bytes_[sizeof(T) + alignof(T)];
};
