/*
 * Stores strings back to back in one byte buffer, while an entry per string records its start and
 * length and its position there is the index. Intern searches the hash map and appends to all
 * three containers. Load rebuilds the bytes and entries, which is all that Get needs.
 */
#include "core/DataStringPool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

bool DataStringPool::Intern(std::string_view text, std::uint32_t& index)
{
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        if (View(entries_[it->second]) == text)
        {
            index = it->second;
            return true;
        }
    }
    // Offsets and the pool's byte count must stay within 32 bits.
    if (entries_.size() >= kMaxCount || bytes_.size() + text.size() + 1 > std::numeric_limits<std::uint32_t>::max())
        return false;
    index = static_cast<std::uint32_t>(entries_.size());
    // Interning "ab" and then "c" into an empty pool gives the entries {0, 2} and {3, 1}: the
    // length leaves out the NUL, but the next start counts it.
    entries_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())});
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back('\0');
    byHash_.emplace(hash, index);
    return true;
}

void DataStringPool::Load(const char* bytes, std::size_t count)
{
    Clear();
    const auto rend = std::make_reverse_iterator(bytes);
    const auto lastNul = std::find(std::make_reverse_iterator(bytes + count), rend, '\0');
    if (lastNul == rend)
        return;
    // base() is one past the final NUL.
    bytes_.assign(bytes, lastNul.base());
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    for (std::uint32_t start = 0; start < size;)
    {
        const auto length = static_cast<std::uint32_t>(std::strlen(bytes_.data() + start));
        entries_.push_back({start, length});
        // Steps over the NUL as well, so two NULs in a row yield an empty string with an index of
        // its own.
        start += length + 1;
    }
}

bool DataStringPool::Get(std::uint32_t index, std::string_view& text) const
{
    if (index >= entries_.size())
        return false;
    text = View(entries_[index]);
    return true;
}

void DataStringPool::Clear()
{
    bytes_.clear();
    entries_.clear();
    byHash_.clear();
}
