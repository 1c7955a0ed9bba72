/*
 * Manages a zero-terminated buffer of text units that grows to exactly the size needed. Changes go
 * through Splice, which works in place when the result fits and otherwise calls Rebuild to compose
 * it in a new block. Writers that fill the buffer themselves call EnsureCapacity, write through
 * Data, then call SetLength. Capacity leaves out the terminator, for which each allocation has one
 * extra unit.
 */
#include "core/TextBuffer.h"

#include "core/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace
{
    template <typename Unit>
    Unit* AllocUnits(std::uint32_t capacity)
    {
        // Widening comes before the product, because 32 bits cannot hold the byte size of a very
        // long char16_t text.
        return static_cast<Unit*>(MemoryManager::Alloc((static_cast<std::size_t>(capacity) + 1) * sizeof(Unit)));
    }

    template <typename Unit>
    void MoveUnits(Unit* destination, const Unit* source, std::uint32_t count)
    {
        // Null pointers may arrive with a count of 0, and memmove must not be given them.
        if (count)
            std::memmove(destination, source, count * sizeof(Unit));
    }

    template <typename Unit>
    bool UnitsEqual(const Unit* a, const Unit* b, std::uint32_t count)
    {
        return std::memcmp(a, b, count * sizeof(Unit)) == 0;
    }
}

template <typename Unit>
TextBuffer<Unit>::TextBuffer(const TextBuffer& other)
{
    Assign(other.data_, other.length_);
}

// Emptying the source leaves a single owner, so the block is not freed twice.
template <typename Unit>
TextBuffer<Unit>::TextBuffer(TextBuffer&& other) noexcept
    : length_(std::exchange(other.length_, 0)), capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr))
{
}

template <typename Unit>
TextBuffer<Unit>::~TextBuffer()
{
    MemoryManager::Free(data_);
}

template <typename Unit>
TextBuffer<Unit>& TextBuffer<Unit>::operator=(TextBuffer&& other) noexcept
{
    if (this != &other)
    {
        MemoryManager::Free(data_);
        length_ = std::exchange(other.length_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
}

template <typename Unit>
const Unit* TextBuffer<Unit>::EmptyText()
{
    static const Unit empty[1] = {};
    return empty;
}

template <typename Unit>
bool TextBuffer<Unit>::Overlaps(const Unit* source, std::uint32_t sourceLength) const
{
    if (!data_ || !source || !sourceLength)
        return false;
    // std::less orders pointers into unrelated blocks, which the built-in comparison does not
    // guarantee. The range tested includes the terminator's unit.
    const std::less<const Unit*> before;
    return before(source, data_ + capacity_ + 1) && before(data_, source + sourceLength);
}

template <typename Unit>
bool TextBuffer<Unit>::Splice(std::uint32_t position, std::uint32_t count, const Unit* source,
                              std::uint32_t sourceLength)
{
    if (!source)
        sourceLength = 0;
    // With length 5, position 3 and count 9 become count 2, so 3 units are kept. Clamping position
    // first keeps the subtraction from wrapping.
    position = std::min(position, length_);
    count = std::min(count, length_ - position);
    const std::uint32_t kept = length_ - count;
    if (sourceLength > kMaxLength - kept)
        return false;
    const std::uint32_t newLength = kept + sourceLength;
    if (newLength > capacity_)
        return Rebuild(position, count, source, sourceLength, newLength);
    // Without a buffer the capacity is 0, so the result is empty here and there is no terminator
    // to write.
    if (!data_)
        return true;

    // Moving the tail first could overwrite a source that lies in the own
    // buffer; such a source is taken in place only when the tail stays put.
    const bool tailMoves = position + count < length_ && count != sourceLength;
    if (tailMoves && Overlaps(source, sourceLength))
        return Rebuild(position, count, source, sourceLength, newLength);

    // The tail moves before the source is written, or a longer source would overwrite it.
    // Replacing "bc" in "abcdef" with "XYZ" shifts "def" from 3 to 4, then writes at 1, giving
    // "aXYZdef".
    MoveUnits(data_ + position + sourceLength, data_ + position + count, length_ - position - count);
    MoveUnits(data_ + position, source, sourceLength);
    length_ = newLength;
    data_[length_] = Unit(0);
    return true;
}

template <typename Unit>
bool TextBuffer<Unit>::Rebuild(std::uint32_t position, std::uint32_t count, const Unit* source,
                               std::uint32_t sourceLength, std::uint32_t newLength)
{
    // A rebuild caused by overlap alone keeps the larger old capacity.
    const std::uint32_t capacity = std::max(newLength, capacity_);
    Unit* fresh = AllocUnits<Unit>(capacity);
    if (!fresh)
        return false;
    MoveUnits(fresh, data_, position);
    MoveUnits(fresh + position, source, sourceLength);
    MoveUnits(fresh + position + sourceLength, data_ + position + count, length_ - position - count);
    fresh[newLength] = Unit(0);
    // The old block is freed only after the copies, since the source may lie in it.
    MemoryManager::Free(data_);
    data_ = fresh;
    length_ = newLength;
    capacity_ = capacity;
    return true;
}

template <typename Unit>
bool TextBuffer<Unit>::EnsureCapacity(std::uint32_t capacity)
{
    if (capacity <= capacity_)
        return true;
    if (capacity > kMaxLength)
        return false;
    // Allocating before freeing keeps the old text when memory runs out.
    Unit* fresh = AllocUnits<Unit>(capacity);
    if (!fresh)
        return false;
    fresh[0] = Unit(0);
    MemoryManager::Free(data_);
    data_ = fresh;
    length_ = 0;
    capacity_ = capacity;
    return true;
}

template <typename Unit>
void TextBuffer<Unit>::SetLength(std::uint32_t length)
{
    // Clamping keeps the terminator inside the block.
    length_ = std::min(length, capacity_);
    if (data_)
        data_[length_] = Unit(0);
}

template <typename Unit>
void TextBuffer<Unit>::Clear()
{
    MemoryManager::Free(data_);
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
}

template <typename Unit>
std::uint32_t TextBuffer<Unit>::Find(const Unit* needle, std::uint32_t needleLength, std::uint32_t start) const
{
    // A start at or past the end finds nothing, even for an empty needle; passing that test also
    // keeps length_ - start from wrapping.
    if (start >= length_ || needleLength > length_ - start)
        return kNotFound;
    for (std::uint32_t at = start; at <= length_ - needleLength; ++at)
    {
        if (UnitsEqual(data_ + at, needle, needleLength))
            return at;
    }
    return kNotFound;
}

template <typename Unit>
std::uint32_t TextBuffer<Unit>::FindLast(const Unit* needle, std::uint32_t needleLength,
                                         std::uint32_t position) const
{
    if (position >= length_ || needleLength == 0 || needleLength > position + 1)
        return kNotFound;
    // Scanning from the end finds the same match as keeping the last of a forward scan.
    for (std::uint32_t at = position + 1 - needleLength;; --at)
    {
        if (UnitsEqual(data_ + at, needle, needleLength))
            return at;
        // The index is unsigned, so zero must be caught before the decrement wraps it.
        if (at == 0)
            return kNotFound;
    }
}

// The member definitions live here rather than in the header, so another unit type needs its own
// instantiation next to these.
template class TextBuffer<char>;
template class TextBuffer<char16_t>;
