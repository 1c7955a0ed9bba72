#pragma once

#include "vfs/PackEntry.h"
#include "vfs/PackEvent.h"

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The content of one pack manifest: its entries in manifest order, which the
// pack owns, and what the manifest says of the archive. While registered it
// reports added and removed entries to its one delegate, the resource
// manager, which keeps the pack map in step.
class Pack
{
public:
    static constexpr std::uint64_t kNoProviderCert = ~std::uint64_t{0};

    Pack() = default;
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    // Adding while a delegate is set has no effect (false).
    bool SetDelegate(const PackDelegate& delegate);
    void ClearDelegate() { delegate_ = PackDelegate(); }

    // False when the entry is already in the pack. The entry takes the pack's
    // priority and now belongs to the pack.
    bool AddEntry(PackEntry* entry);
    // Appends an entry read from the manifest: no event, and the archive's
    // size and identifier stay as the manifest stated them.
    void AppendEntry(PackEntry* entry) { entries_.push_back(entry); }
    bool RemoveEntryAt(std::size_t index);
    bool RemoveEntry(const String& alias);
    // The entry leaves the pack without being freed; null when there is none.
    PackEntry* DetachEntryAt(std::size_t index);
    PackEntry* DetachEntry(const String& alias);
    PackEntry* FindEntry(const String& alias) const;
    PackEntry* FindEntryBySource(const String& source) const;
    // By alias, byte-wise ascending.
    void SortEntries();
    // Forgets the entries without freeing them and resets the header fields.
    void Clear();
    // Same priority, same name, and the same entries in the same order.
    bool operator==(const Pack& other) const;

    const std::vector<PackEntry*>& Entries() const { return entries_; }

    std::uint32_t priority = 0;
    String name;
    std::uint64_t providerCert = kNoProviderCert;
    std::uint32_t version = 0;
    String manifestPath;
    std::uint64_t manifestKey = 0;
    std::uint64_t physicalSize = 0;
    std::uint64_t md5 = 0;
    bool registered = false;

private:
    std::ptrdiff_t IndexOf(const String& alias) const;
    void Notify(std::int32_t kind, PackEntry* entry);
    // The archive no longer matches what the manifest said of it.
    void ForgetArchiveFacts();

    PackDelegate delegate_;
    std::vector<PackEntry*> entries_;
};
