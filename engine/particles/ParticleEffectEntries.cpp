#include "particles/ParticleEffectData.h"

#include <strings.h>

namespace
{
constexpr std::uint8_t kEntryUnseen = 0;
constexpr std::uint8_t kEntryBeingWalked = 1;
constexpr std::uint8_t kEntryWalked = 2;

bool EntryIndexFits(std::int32_t index, const std::vector<RefHolder<EmitterEntry>>& entries)
{
    return index >= 0 && static_cast<std::size_t>(index) < entries.size();
}
} // namespace

std::int32_t ParticleEffectData::FindEntry(const String& entryName) const
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (strcasecmp(entries[i]->name.CStr(), entryName.CStr()) == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool ParticleEffectData::IsLinked(std::int32_t a, std::int32_t b) const
{
    if (!EntryIndexFits(a, entries) || !EntryIndexFits(b, entries))
        return false;
    std::vector<std::uint8_t> marks(entries.size(), kEntryUnseen);
    return ReachesThroughChildren(a, b, marks);
}

// Depth-first over the child names of children-only entries. Meeting an
// entry whose children are still being walked means the child lists loop;
// such a definition would start children without end, so that counts as
// linked as well. Each entry is walked once, so bad data costs no more than
// good.
bool ParticleEffectData::ReachesThroughChildren(std::int32_t target, std::int32_t from,
                                               std::vector<std::uint8_t>& marks) const
{
    if (from == target)
        return true;
    const EmitterEntry& entry = *entries[static_cast<std::size_t>(from)];
    if (!entry.childrenOnly)
        return false;
    std::uint8_t& mark = marks[static_cast<std::size_t>(from)];
    if (mark == kEntryBeingWalked)
        return true;
    if (mark == kEntryWalked)
        return false;
    mark = kEntryBeingWalked;
    for (const String& childName : entry.childNames)
    {
        const std::int32_t child = FindEntry(childName);
        if (child >= 0 && ReachesThroughChildren(target, child, marks))
            return true;
    }
    marks[static_cast<std::size_t>(from)] = kEntryWalked;
    return false;
}

std::int32_t ParticleEffectData::FindChildEntry(std::int32_t parent, const String& entryName) const
{
    const std::int32_t index = FindEntry(entryName);
    if (index < 0 || IsLinked(parent, index))
        return -1;
    return index;
}

bool ParticleEffectData::IsEntryEnabled(std::int32_t entry) const
{
    if (!EntryIndexFits(entry, entries))
        return false;
    const EmitterEntry& e = *entries[static_cast<std::size_t>(entry)];
    return !e.isHitMask && !e.disabled;
}
