#pragma once

#include <cstdint>
#include <cstring>

// The storage behind String and WString: length, capacity and an exact-size
// buffer on the engine heap with room for a terminating zero. Capacity 0 means
// no buffer; growing allocates exactly what the result needs. Operations that
// change the text return false, with nothing changed, when the heap has no
// memory or the length would not fit 32 bits.
template <typename Unit>
class TextBuffer
{
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMaxLength = 0xFFFFFFFEu;

    TextBuffer() = default;
    // The copy's capacity is the source's length (no buffer for an empty source).
    TextBuffer(const TextBuffer& other);
    TextBuffer(TextBuffer&& other) noexcept;
    ~TextBuffer();
    TextBuffer& operator=(const TextBuffer& other) = delete;
    TextBuffer& operator=(TextBuffer&& other) noexcept;

    std::uint32_t Length() const { return length_; }
    std::uint32_t Capacity() const { return capacity_; }
    // Never null: an empty buffer-less text reads as the empty text.
    const Unit* Text() const { return capacity_ ? data_ : EmptyText(); }
    Unit* Data() { return data_; }

    // Replaces count units at position (both clamped to the text) with the
    // source units; the source may lie in the own buffer.
    bool Splice(std::uint32_t position, std::uint32_t count, const Unit* source, std::uint32_t sourceLength);
    bool Assign(const Unit* source, std::uint32_t sourceLength) { return Splice(0, length_, source, sourceLength); }
    bool Append(const Unit* source, std::uint32_t sourceLength)
    {
        if (!source || sourceLength == 0)
            return true;
        if (sourceLength > capacity_ - length_)
            return Splice(length_, 0, source, sourceLength);
        // The source may lie in the own buffer.
        std::memmove(data_ + length_, source, sourceLength * sizeof(Unit));
        length_ += sourceLength;
        data_[length_] = Unit(0);
        return true;
    }
    // Room for capacity units, for writers that fill the buffer themselves;
    // the old text is dropped when a new buffer is needed.
    bool EnsureCapacity(std::uint32_t capacity);
    // Sets the length of text that a writer put into the buffer.
    void SetLength(std::uint32_t length);
    void Clear();
    // True when the units lie in this buffer.
    bool Overlaps(const Unit* source, std::uint32_t sourceLength) const;

    std::uint32_t Find(const Unit* needle, std::uint32_t needleLength, std::uint32_t start) const;
    std::uint32_t FindLast(const Unit* needle, std::uint32_t needleLength, std::uint32_t position) const;

private:
    static const Unit* EmptyText();
    bool Rebuild(std::uint32_t position, std::uint32_t count, const Unit* source, std::uint32_t sourceLength,
                 std::uint32_t newLength);

    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
    Unit* data_ = nullptr;
};

extern template class TextBuffer<char>;
extern template class TextBuffer<char16_t>;
