/*
 * Keeps a list of entries, deletes them on destruction and tells one delegate as they come and go.
 * Adding takes an entry over, removing deletes it and detaching hands it to the caller; removal by
 * index or alias runs through DetachEntryAt, which sends the notice and resets the archive facts.
 * Lookups are linear and return the first match.
 */
#include "vfs/Pack.h"

#include <algorithm>
#include <cstring>

Pack::~Pack()
{
    for (PackEntry* entry : entries_)
        delete entry;
}

bool Pack::SetDelegate(const PackDelegate& delegate)
{
    if (delegate_.function)
        return false;
    delegate_ = delegate;
    return true;
}

bool Pack::AddEntry(PackEntry* entry)
{
    // A refused entry stays with the caller. The same pointer held twice would be deleted twice,
    // but two entries may share an alias.
    if (!entry || std::find(entries_.begin(), entries_.end(), entry) != entries_.end())
        return false;
    entry->priority = priority;
    entries_.push_back(entry);
    ForgetArchiveFacts();
    Notify(PackEvent::kEntryAdded, entry);
    return true;
}

bool Pack::RemoveEntryAt(std::size_t index)
{
    PackEntry* entry = DetachEntryAt(index);
    delete entry;
    return entry != nullptr;
}

bool Pack::RemoveEntry(const String& alias)
{
    const std::ptrdiff_t index = IndexOf(alias);
    return index >= 0 && RemoveEntryAt(static_cast<std::size_t>(index));
}

PackEntry* Pack::DetachEntryAt(std::size_t index)
{
    if (index >= entries_.size())
        return nullptr;
    PackEntry* entry = entries_[index];
    // Sent while the entry is still in the list, so the delegate can look it up. It must not add
    // or remove entries here, as index is used again below.
    Notify(PackEvent::kEntryRemoved, entry);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    ForgetArchiveFacts();
    return entry;
}

PackEntry* Pack::DetachEntry(const String& alias)
{
    const std::ptrdiff_t index = IndexOf(alias);
    return index < 0 ? nullptr : DetachEntryAt(static_cast<std::size_t>(index));
}

PackEntry* Pack::FindEntry(const String& alias) const
{
    const std::ptrdiff_t index = IndexOf(alias);
    return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)];
}

PackEntry* Pack::FindEntryBySource(const String& source) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&source](const PackEntry* entry) { return entry->source == source; });
    return found == entries_.end() ? nullptr : *found;
}

void Pack::SortEntries()
{
    // Compares bytes, so case counts. Entries with equal aliases may swap places, which can change
    // the one FindEntry returns.
    std::sort(entries_.begin(), entries_.end(), [](const PackEntry* left, const PackEntry* right) {
        return std::strcmp(left->alias.CStr(), right->alias.CStr()) < 0;
    });
}

void Pack::Clear()
{
    entries_.clear();
    priority = 0;
    providerCert = kNoProviderCert;
    version = 0;
    manifestKey = 0;
    physicalSize = 0;
    md5 = 0;
    registered = false;
}

bool Pack::operator==(const Pack& other) const
{
    // Entries are compared as pointers: two packs with equal but separate entries differ.
    return priority == other.priority && name == other.name && entries_ == other.entries_;
}

std::ptrdiff_t Pack::IndexOf(const String& alias) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&alias](const PackEntry* entry) { return entry->alias == alias; });
    return found == entries_.end() ? -1 : found - entries_.begin();
}

void Pack::Notify(std::int32_t kind, PackEntry* entry)
{
    if (!registered || !delegate_.function)
        return;
    // The event lives only for this call, so the delegate must not keep its address.
    const PackEvent event{kind, this, entry};
    delegate_.function(delegate_.userData, &event);
}

void Pack::ForgetArchiveFacts()
{
    physicalSize = 0;
    md5 = 0;
}
