/*
 * Gives pack entries their lookup keys and their memory. SetAlias and KeyOf both normalise a path
 * before hashing it, so a key made from a request equals the stored one. Creating and deleting
 * entries goes through one shared pool, under its lock.
 */
#include "vfs/PackEntry.h"

#include "vfs/Path.h"

#include "core/NameHash.h"
#include "core/ObjectPool.h"
#include "core/SpinLock.h"

namespace
{
    constexpr std::uint32_t kEntriesPerPage = 128;

    struct EntryPool
    {
        ObjectPool pool{sizeof(PackEntry), kEntriesPerPage};
        SpinLock lock;
    };

    // Never destroyed: entries of the process-wide resource manager are freed
    // during static destruction, after a local static would be gone.
    EntryPool& Pool()
    {
        static EntryPool* pool = new EntryPool;
        return *pool;
    }
}

void PackEntry::SetAlias(const String& text)
{
    alias = Path::Normalized(text);
    aliasKey = HashName64(alias.CStr());
    folderKey = HashName64(Path::GetDirectory(alias).CStr());
}

std::uint64_t PackEntry::KeyOf(const String& path)
{
    return HashName64(Path::Normalized(path).CStr());
}

void* PackEntry::operator new(std::size_t size) noexcept
{
    // The pool's slots fit exactly one PackEntry, so a request of another size, as from a larger
    // derived type, gets null.
    if (size != sizeof(PackEntry))
        return nullptr;
    EntryPool& pool = Pool();
    SpinLockGuard guard(pool.lock);
    return pool.pool.Allocate();
}

void PackEntry::operator delete(void* entry) noexcept
{
    if (!entry)
        return;
    EntryPool& pool = Pool();
    SpinLockGuard guard(pool.lock);
    pool.pool.Free(entry);
}
