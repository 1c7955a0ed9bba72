/*
 * Counts file opens under a hash of the path and keeps a separate list of the paths to report.
 * Record fills both, Write saves the listed paths with their counts, and Load merges such a
 * document back in. One lock guards list and counts, and is held through the whole of Write and
 * Load.
 */
#include "vfs/FileStats.h"

#include "vfs/Path.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/NameHash.h"
#include "core/OpenMode.h"
#include "core/SystemInfo.h"

FileStats::FileStats()
{
    lock_.Create();
}

FileStats::~FileStats()
{
    lock_.Destroy();
}

void FileStats::Record(const String& path, std::uint32_t mode)
{
    CriticalSectionGuard guard(lock_);
    if (Path::GetExtension(path) == String("log"))
        return;
    const std::uint64_t key = HashName64(path.CStr());
    // A new path starts at 0 and is raised below; a known one keeps its count.
    const auto [count, added] = counts_.emplace(key, 0);
    // A path first counted by a write stays off the list.
    if (added && (mode & AM_READ) != 0)
        paths_.push_back(path);
    ++count->second;
}

bool FileStats::HasPaths()
{
    CriticalSectionGuard guard(lock_);
    return !paths_.empty();
}

std::uint32_t FileStats::GetCount(const String& path)
{
    CriticalSectionGuard guard(lock_);
    const auto found = counts_.find(HashName64(path.CStr()));
    return found == counts_.end() ? 0 : found->second;
}

bool FileStats::Write(DataWriter& writer)
{
    CriticalSectionGuard guard(lock_);
    bool written = writer.BeginDocument("VFSL", SystemInfo::GetDefaultProviderCert(), "VFS", "VFS", 10, 1, 42) != 0;
    writer.BeginElement("Files");
    writer.PushDepth();
    for (const String& path : paths_)
    {
        writer.BeginElement("File");
        writer.PushDepth();
        writer.WriteString("path", path.CStr());
        writer.WriteU32("count", counts_[HashName64(path.CStr())]);
        writer.EndElement();
    }
    writer.EndElement();
    // Close stands first so that it runs even when BeginDocument failed.
    return writer.Close(true) != 0 && written;
}

void FileStats::Load(DataReader& reader)
{
    CriticalSectionGuard guard(lock_);
    bool inFile = false;
    String path;
    while (reader.Next())
    {
        const std::uint32_t node = reader.GetNodeType();
        if (node == DataPullNode::kElement)
        {
            // Attributes of other elements, such as "Files", are skipped until the next "File".
            inFile = reader.GetName()->GetName() == String("File");
            path.Clear();
            continue;
        }
        if (node != DataPullNode::kAttribute || !inFile)
            continue;
        const DataValue& value = *reader.GetValue();
        // Attributes are told apart by position, not name: Write puts the path at 0 and the count
        // at 1.
        if (value.attributeIndex == 0)
        {
            path = value.GetStringValue();
            Path::Normalize(path);
        }
        else if (value.attributeIndex == 1 && !path.IsEmpty())
        {
            const std::uint64_t key = HashName64(path.CStr());
            // Must come before the assignment, which creates the entry. A path already counted by
            // a write stays off the list.
            if (counts_.find(key) == counts_.end())
                paths_.push_back(path);
            // The loaded count replaces the current one: 3 opens so far and 5 in the document give
            // 5, not 8. A value of another type gives 0.
            counts_[key] = value.GetType() == ValueType::U32 ? value.GetU32() : 0;
        }
    }
}
