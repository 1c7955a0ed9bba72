#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// The string pool of the chunk form: NUL-terminated strings addressed by
// their position. Interning finds the first equal string through a hash of
// the text, so writing stays linear in the number of names.
class DataStringPool
{
public:
    // Node words keep 21 bits of an index.
    static constexpr std::uint32_t kMaxCount = 1u << 21;

    // The index of the first equal string, after appending the text when it
    // is new. False when the pool is full.
    bool Intern(std::string_view text, std::uint32_t& index);
    // Replaces the pool with the NUL-terminated pieces of the bytes; bytes
    // after the last NUL are dropped.
    void Load(const char* bytes, std::size_t count);
    // False for an index outside the pool.
    bool Get(std::uint32_t index, std::string_view& text) const;
    void Clear();

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    // Every string with its NUL, in index order.
    const char* GetBytes() const { return bytes_.data(); }
    std::size_t GetByteCount() const { return bytes_.size(); }

private:
    struct Entry
    {
        std::uint32_t start;
        std::uint32_t length;
    };

    std::string_view View(const Entry& entry) const { return {bytes_.data() + entry.start, entry.length}; }

    std::vector<char> bytes_;
    std::vector<Entry> entries_;
    // Text hash to index; keys collide only by chance and are compared.
    std::unordered_multimap<std::size_t, std::uint32_t> byHash_;
};
