/*
 * Turns an XML pack manifest into an unregistered Pack and writes a Pack back in the same form.
 * Reading has two stages: Walk follows the reader's nodes, fills one pending entry per File
 * element and appends it when the last attribute arrives; then the whole pack is checked, once
 * virtual entries have been traced to the archive bytes they name. A refusal in either stage
 * prints its reason and yields null instead of a partly filled pack. Reader and writer must agree
 * on the order of attributes, since values are matched by position.
 */
#include "vfs/PackManifest.h"

#include "vfs/ConfinedPath.h"
#include "vfs/DataFormat.h"
#include "vfs/DiskFileSystem.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/NameHash.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    constexpr const char* kManifestKind = "VFSM";
    constexpr const char* kManifestWriter = "Resource Manager";
    constexpr std::uint32_t kManifestFormat = 1;
    constexpr std::uint32_t kManifestEngine = 42;
    // Indexed by the compression code: kStore is 0 and kCompress is 1, so the order here must
    // follow those constants.
    constexpr const char* kCompressionNames[] = {"CM_STORE", "CM_COMPRESS"};

    // Positions of a File element's attributes. WriteEntry writes them in this same order; moving
    // one here without moving it there would load values into the wrong fields.
    enum FileAttribute : std::uint8_t
    {
        kAlias,
        kSource,
        kVirtual,
        kSize,
        kOriginalSize,
        kCompression,
        kOffset,
        kMd5,
        kType,
        kSeekTableSize,
        kRandomAccess, // the last one: completes the entry
        kFileAttributeCount,
    };

    // The element that incoming attributes belong to. Attributes arrive as separate nodes after
    // their element, so Walk sets this and ReadAttribute chooses by it.
    enum class State
    {
        None,
        Priority,
        Name,
        File,
    };

    // Numbers of any integer type; 0 for other types.
    std::uint64_t ToU64(const TypedValue& value)
    {
        // Signed values are sign-extended: an I32 of -1 becomes 2^64 - 1, which as an offset
        // equals PackEntry::kNoOffset.
        switch (value.GetType())
        {
        case ValueType::CHR: return static_cast<std::uint64_t>(value.GetChr());
        case ValueType::BYT: return value.GetByte();
        case ValueType::I16: return static_cast<std::uint64_t>(value.GetI16());
        case ValueType::U16: return value.GetU16();
        case ValueType::I32: return static_cast<std::uint64_t>(value.GetI32());
        case ValueType::U32:
        case ValueType::BOL: return value.GetU32();
        case ValueType::I64: return static_cast<std::uint64_t>(value.GetI64());
        case ValueType::U64: return value.GetU64();
        default: return 0;
        }
    }

    template <std::size_t N>
    std::int32_t IndexOfName(const char* const (&names)[N], const String& text)
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            if (std::strcmp(names[i], text.CStr()) == 0)
                return static_cast<std::int32_t>(i);
        }
        // An unknown name counts as the first one, so for compression it means CM_STORE.
        return 0;
    }

    std::int32_t FormatIndex(const String& text)
    {
        for (std::int32_t format = 0; format < PT_COUNT; ++format)
        {
            if (std::strcmp(DataFormatName(format), text.CStr()) == 0)
                return format;
        }
        // A name that matches no format gives code 0, the same as an entry's default type.
        return 0;
    }

    // Reads one manifest, once: Read moves the finished pack out, and the counters and the size
    // cache are not reset. It keeps references to the manager and the path, so both must outlive
    // it.
    class ManifestReader
    {
    public:
        ManifestReader(ResourceManager& manager, const String& path) : manager_(manager), path_(path) {}

        std::unique_ptr<Pack> Read();

    private:
        bool Walk(DataReader& reader);
        void ReadAttribute(const DataValue& value);
        void ReadFileAttribute(std::uint8_t position, const DataValue& value);
        // False when the archive's source cannot be placed.
        bool CompleteEntry();
        bool ResolveVirtualEntries();
        // The result points into the pack, which keeps ownership.
        const PackEntry* FindTarget(const PackEntry& entry) const;
        // Every source must lie inside the manifest's folder or a folder the
        // engine was given: sources serve writes as well as reads.
        bool CheckSources();
        // Where the entry's bytes are read and written, in the letter case
        // the disk calls will find; empty when its source leads nowhere.
        String PlaceOf(const PackEntry& entry) const;
        bool CheckRanges();
        // An entry whose File element ended before its last attribute.
        void DropPendingEntry();
        // Damage that leaves the pack usable, named so that a modder learns
        // why a file of theirs never shows: repeated aliases (the later
        // entry wins, as the merge has it) and aliases no path can ask for.
        void NameUnreachableEntries();
        static std::string EntryName(std::size_t number, const String& alias);
        bool ArchiveSize(const String& source, std::uint64_t& size);
        // Why a manifest that does not open cannot be read.
        std::string WhyUnreadable() const;
        // A manifest that is a link must lead inside the folder its path
        // names, as archives and vfs.ini's paths must.
        bool StaysInItsFolder();
        static std::string FolderOf(const String& path);
        // Each says on stderr, in one line naming the manifest, why no pack
        // comes of it: a modder's mistakes would pass unseen otherwise.
        bool Refuse(const std::string& why);
        bool NotLoaded(const std::string& why);
        void Warn(const std::string& what);

        ResourceManager& manager_;
        const String& path_;
        String manifestFolder_;
        // Set to null by ReadFileAttribute when an entry is refused; Walk takes that as its signal
        // to stop.
        std::unique_ptr<Pack> pack_;
        // The entry being filled. It is null between File elements and after the last attribute,
        // when the pack has taken it over.
        std::unique_ptr<PackEntry> entry_;
        State state_ = State::None;
        // Sizes by source text, so that an archive shared by thousands of entries is looked up
        // once.
        std::map<std::string, std::uint64_t> archiveSizes_;
        // File elements met so far, and attributes of the one being read.
        std::size_t fileCount_ = 0;
        std::uint32_t attributeCount_ = 0;
        // The File element's number of each entry kept, in order.
        std::vector<std::size_t> entryNumbers_;
    };

    std::unique_ptr<Pack> ManifestReader::Read()
    {
        // Checked before opening, so that a link leading out of its folder is not read at all.
        if (!StaysInItsFolder())
            return nullptr;
        const std::unique_ptr<DataReader> reader = OpenXmlDataReader(path_, manager_);
        if (!reader)
        {
            NotLoaded(WhyUnreadable());
            return nullptr;
        }
        pack_ = std::make_unique<Pack>();
        pack_->manifestPath = path_;
        pack_->manifestKey = HashName64(path_.CStr());
        manifestFolder_ = Path::GetDirectory(path_);
        const bool read = Walk(*reader);
        reader->Close();
        // The order matters. Resolving virtual entries gives them an archive source and an offset
        // there, and the two checks after it must see those final values. Sources are placed
        // before ranges, so no archive's size is asked for until every source is known to lie in a
        // permitted folder.
        if (!read || !ResolveVirtualEntries() || !CheckSources() || !CheckRanges())
            return nullptr;
        NameUnreachableEntries();
        return std::move(pack_);
    }

    bool ManifestReader::Walk(DataReader& reader)
    {
        bool headerSeen = false;
        bool anyNode = false;
        while (reader.Next())
        {
            anyNode = true;
            switch (reader.GetNodeType())
            {
            case DataPullNode::kDocument: {
                const DataDocumentInfo& info = *reader.GetDocumentInfo();
                if (info.kind != String(kManifestKind))
                    return Refuse(std::string("it is a \"") + info.kind.CStr() + "\" document, not a pack manifest (\"" +
                                  kManifestKind + "\")");
                headerSeen = true;
                pack_->version = info.version;
                pack_->providerCert = info.certificate;
                break;
            }
            case DataPullNode::kElement: {
                const String& name = reader.GetName()->GetName();
                const bool starts = name == String("File") || name == String("Priority") || name == String("Name");
                // Any of these elements ends the one before it, so an entry still pending here
                // lacks its last attribute. Other elements, such as FileList, leave both the state
                // and a pending entry alone.
                if (starts)
                    DropPendingEntry();
                if (name == String("File"))
                {
                    ++fileCount_;
                    attributeCount_ = 0;
                    state_ = State::File;
                    // PackEntry's own operator new reports a full pool by giving null instead of
                    // throwing, hence the check that follows.
                    entry_.reset(new PackEntry);
                    if (!entry_)
                        return false;
                }
                else if (name == String("Priority"))
                    state_ = State::Priority;
                else if (name == String("Name"))
                    state_ = State::Name;
                break;
            }
            case DataPullNode::kAttribute:
                ReadAttribute(*reader.GetValue());
                break;
            default:
                break;
            }
            // ReadAttribute returns nothing, so a refused entry shows itself by the missing pack.
            // Going on would dereference null at the next Priority or Name attribute.
            if (!pack_)
                return false;
        }
        // A reader that opened but gave no node at all is told apart from a document that merely
        // lacks its header, so each gets its own message.
        if (!anyNode)
            return Refuse("its XML is cut off or broken");
        if (!headerSeen)
            return Refuse("it has no document header");
        // The last File element has no following element to end it, so an incomplete one is
        // dropped here.
        DropPendingEntry();
        if (fileCount_ == 0)
            Warn("its FileList holds no entries");
        return true;
    }

    void ManifestReader::ReadAttribute(const DataValue& value)
    {
        // Attributes outside the three known elements are ignored. In Priority the value stands at
        // position 0. In Name, position 0 is the manifest's file name, which is not taken from the
        // document; md5 and physicalSize follow at 1 and 2.
        switch (state_)
        {
        case State::Priority:
            if (value.attributeIndex == 0)
                pack_->priority = static_cast<std::uint32_t>(ToU64(value));
            break;
        case State::Name:
            if (value.attributeIndex == 1)
                pack_->md5 = ToU64(value);
            else if (value.attributeIndex == 2)
                pack_->physicalSize = ToU64(value);
            break;
        case State::File:
            // Once the last attribute has completed the entry there is none pending, so surplus
            // attributes of the same element are passed over.
            if (entry_)
            {
                ++attributeCount_;
                ReadFileAttribute(value.attributeIndex, value);
            }
            break;
        case State::None:
            break;
        }
    }

    void ManifestReader::ReadFileAttribute(std::uint8_t position, const DataValue& value)
    {
        PackEntry& entry = *entry_;
        switch (position)
        {
        case kAlias: entry.SetAlias(Path::Normalized(value.GetStringValue())); break;
        case kSource: entry.source = Path::Normalized(value.GetStringValue()); break;
        case kVirtual: entry.isVirtual = ToU64(value) != 0; break;
        case kSize: entry.size = ToU64(value); break;
        case kOriginalSize: entry.originalSize = ToU64(value); break;
        case kCompression: entry.compression = IndexOfName(kCompressionNames, value.GetStringValue()); break;
        case kOffset: entry.offset = ToU64(value); break;
        case kMd5: entry.md5 = ToU64(value); break;
        case kType: entry.type = FormatIndex(value.GetStringValue()); break;
        case kSeekTableSize: entry.seekTableSize = static_cast<std::uint32_t>(ToU64(value)); break;
        // This position hands the entry to the pack, whatever came before it. Attributes that were
        // left out keep their defaults; a plain entry without an offset thus still has kNoOffset,
        // which CheckRanges refuses.
        case kRandomAccess:
            entry.randomAccess = ToU64(value) != 0;
            if (!CompleteEntry())
                pack_.reset();
            break;
        default: break;
        }
    }

    bool ManifestReader::CompleteEntry()
    {
        std::unique_ptr<PackEntry> entry = std::move(entry_);
        if (!entry->isVirtual && Path::HasExtension(entry->source, String("tvx")) &&
            !Path::SchemeEquals(entry->source, String("pack")))
        {
            // A bare archive name lies next to the manifest.
            String archive(entry->source);
            Path::ReplaceSchemePrefix(archive, manifestFolder_);
            const ResolvedPath resolved = manager_.ResolveProvider(archive, OpenMode::kRead);
            if (!resolved.provider)
                return Refuse(std::string("the archive ") + archive.CStr() + " lies outside its folder");
            entry->source = resolved.physicalPath;
            Path::ReplaceSchemePrefix(entry->source, String("pack://"));
        }
        // Copied at this moment, so the Priority element must come before the File elements:
        // entries completed earlier would keep the pack's default of 0.
        entry->priority = pack_->priority;
        pack_->AppendEntry(entry.release());
        // Kept in step with the pack's entry list. If File element 2 of 3 is dropped, the list
        // holds two entries and this holds 1 and 3, so messages still name the elements as the
        // manifest counts them.
        entryNumbers_.push_back(fileCount_);
        return true;
    }

    void ManifestReader::DropPendingEntry()
    {
        if (!entry_)
            return;
        // The message gives the count, for example "3 of the 11 attributes", which shows how far
        // the element got.
        Warn(EntryName(fileCount_, entry_->alias) + " dropped: it has " + std::to_string(attributeCount_) + " of the " +
             std::to_string(kFileAttributeCount) + " attributes an entry needs");
        entry_.reset();
    }

    void ManifestReader::NameUnreachableEntries()
    {
        std::map<std::uint64_t, std::size_t> firstWithAlias;
        const std::vector<PackEntry*>& entries = pack_->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            const PackEntry& entry = *entries[i];
            if (!ConfinedPath::IsPrintable(entry.alias))
                Warn(EntryName(entryNumbers_[i], entry.alias) +
                     " can never be read: its alias holds a control character (a line break or a tab, say)");
            else if (!ConfinedPath::StaysInsideRoot(entry.alias))
                Warn(EntryName(entryNumbers_[i], entry.alias) +
                     " can never be read: its alias is absolute or climbs out with \"..\"");
            // emplace leaves an existing slot as it is, so the map keeps the first index. If
            // entries 2, 5 and 7 share an alias, there are two warnings, for 5 and 7, and both
            // name entry 2.
            const auto [first, isFirst] = firstWithAlias.emplace(entry.aliasKey, i);
            if (!isFirst)
                Warn(EntryName(entryNumbers_[i], entry.alias) + " has the alias of entry " +
                     std::to_string(entryNumbers_[first->second]) + ", which it replaces");
        }
    }

    std::string ManifestReader::EntryName(std::size_t number, const String& alias)
    {
        // The alias is text from the manifest and is escaped, so that a line break in it cannot
        // split the one-line message.
        return "entry " + std::to_string(number) + " [" + ConfinedPath::Escaped(alias.CStr()) + "]";
    }

    // Follows sources as aliases within this pack until an entry with bytes of its own is reached;
    // null when a source names no entry here. With two entries that name each other, steps 0, 1
    // and 2 go round and the loop then gives null.
    const PackEntry* ManifestReader::FindTarget(const PackEntry& entry) const
    {
        // Bounded by the entry count, so a cycle of virtual entries ends.
        const PackEntry* current = &entry;
        for (std::size_t step = 0; step <= pack_->Entries().size(); ++step)
        {
            current = pack_->FindEntry(current->source);
            if (!current)
                return nullptr;
            if (!current->isVirtual)
                return current;
        }
        return nullptr;
    }

    // Rewrites each virtual entry whose target is found into a plain one: it takes the target's
    // archive and an offset counted from the archive's start. The pack's own entries are tried
    // before the manager's.
    bool ManifestReader::ResolveVirtualEntries()
    {
        for (PackEntry* entry : pack_->Entries())
        {
            if (!entry->isVirtual)
                continue;
            const PackEntry* target = FindTarget(*entry);
            if (!target)
                target = manager_.FindPackEntry(entry->source);
            // Without a usable target the entry stays virtual and is kept. CheckRanges skips it,
            // but CheckSources still has to find a place for its source.
            if (!target || target->isVirtual)
                continue;
            // A virtual entry's offset counts from the start of its target, and no offset means
            // the beginning. With a target of 500 bytes at offset 1000, an entry of 300 bytes at
            // 100 fits, as 300 <= 400, and ends up at 1100; one of 100 bytes at 450 is refused, as
            // only 50 remain.
            const std::uint64_t inside = entry->offset == PackEntry::kNoOffset ? 0 : entry->offset;
            // The first comparison keeps target->size - inside from wrapping below zero, and
            // subtracting avoids the overflow that inside + entry->size could have.
            if (inside > target->size || entry->size > target->size - inside ||
                target->offset == PackEntry::kNoOffset)
                return Refuse(std::string("the virtual entry ") + entry->alias.CStr() + " lies outside " +
                              target->alias.CStr());
            entry->isVirtual = false;
            entry->source = target->source;
            entry->offset = target->offset + inside;
        }
        return true;
    }

    String ManifestReader::PlaceOf(const PackEntry& entry) const
    {
        // An archive goes to the pack provider as its physical path stands.
        if (!entry.isVirtual && Path::SchemeEquals(entry.source, String("pack")))
            return DiskFileSystem::ToNativePath(Path::WithoutScheme(entry.source));
        const ResolvedPath resolved = manager_.ResolveProvider(entry.source, OpenMode::kRead);
        return resolved.provider ? DiskFileSystem::ToNativePath(resolved.physicalPath) : String();
    }

    bool ManifestReader::CheckSources()
    {
        // Sources are read in lower case, so both sides are compared as the
        // disk has them.
        const ResolvedPath resolvedFolder = manager_.ResolveProvider(manifestFolder_, OpenMode::kRead);
        // When the folder has no provider this stays empty and inManifestFolder is false
        // throughout, which leaves the engine's given folders as the one way to pass.
        const String folder =
            resolvedFolder.provider ? DiskFileSystem::ToNativePath(resolvedFolder.physicalPath) : String();
        for (const PackEntry* entry : pack_->Entries())
        {
            const String place = PlaceOf(*entry);
            const bool inManifestFolder = resolvedFolder.provider && ConfinedPath::LiesInside(place, folder);
            // An empty place means the source could not be resolved; it is refused before either
            // folder is compared.
            if (place.IsEmpty() || (!inManifestFolder && !manager_.IsInsideGivenFolder(place)))
                return Refuse(std::string("the source ") + entry->source.CStr() + " of " + entry->alias.CStr() +
                              " lies outside the manifest's folder and the engine's folders");
        }
        return true;
    }

    // Tests every entry that is not virtual against the real size of its source, including those
    // ResolveVirtualEntries has just made plain.
    bool ManifestReader::CheckRanges()
    {
        for (const PackEntry* entry : pack_->Entries())
        {
            if (entry->isVirtual)
                continue;
            std::uint64_t archiveSize = 0;
            if (!ArchiveSize(entry->source, archiveSize))
                return Refuse(std::string("the archive ") + entry->source.CStr() + " of " + entry->alias.CStr() +
                              " cannot be read");
            // For an archive of 1000 bytes, offset 900 with size 100 passes and size 101 does not.
            // The offset is compared first, so the subtraction cannot wrap; offset 1000 with size
            // 0 is still accepted.
            if (entry->offset == PackEntry::kNoOffset || entry->offset > archiveSize ||
                entry->size > archiveSize - entry->offset)
                return Refuse(std::string("the entry ") + entry->alias.CStr() + " lies outside its archive " +
                              entry->source.CStr());
            // The table size matters just for compressed entries with random access, and there it
            // may not exceed the entry's stored bytes.
            if (entry->compression == PackEntry::kCompress && entry->randomAccess &&
                entry->seekTableSize > entry->size)
                return Refuse(std::string("the seek table of ") + entry->alias.CStr() + " is larger than the entry");
        }
        return true;
    }

    // Pack sources hold a physical path and are asked of the disk directly; others go through the
    // provider their path resolves to. A folder counts as not found. Failures are not cached, as
    // the first one refuses the manifest.
    bool ManifestReader::ArchiveSize(const String& source, std::uint64_t& size)
    {
        const std::string key(source.CStr());
        if (const auto known = archiveSizes_.find(key); known != archiveSizes_.end())
        {
            size = known->second;
            return true;
        }
        FileInfo info;
        bool found = false;
        if (Path::SchemeEquals(source, String("pack")))
            found = DiskFileSystem::GetFileInfo(Path::WithoutScheme(source), info);
        else if (const ResolvedPath resolved = manager_.ResolveProvider(source, OpenMode::kRead); resolved.provider)
            found = resolved.provider->GetFileInfo(resolved.physicalPath, info);
        if (!found || info.type != FT_FILE)
            return false;
        size = info.size;
        archiveSizes_.emplace(key, size);
        return true;
    }

    bool ManifestReader::StaysInItsFolder()
    {
        const ResolvedPath resolved = manager_.ResolveProvider(path_, OpenMode::kRead);
        // Without a provider there is no folder to compare with, and opening then fails with its
        // own message. A provider that does not confine its paths permits links to lead anywhere.
        if (!resolved.provider || !resolved.provider->ConfinesPaths())
            return true;
        // One that is not there is named as missing when it does not open.
        const String manifest = DiskFileSystem::RealPath(resolved.physicalPath);
        // The root is resolved as well: if the game folder is itself reached through a link,
        // comparing it unresolved would refuse every manifest inside.
        const String folder = DiskFileSystem::RealPath(resolved.provider->GetRootPath());
        if (manifest.IsEmpty() || folder.IsEmpty() || ConfinedPath::LiesInside(manifest, folder))
            return true;
        return Refuse(std::string("it is a link to ") + manifest.CStr() + ", " + FolderOf(path_));
    }

    std::string ManifestReader::FolderOf(const String& path)
    {
        const String scheme = Path::GetScheme(path);
        // A path without a scheme is treated like one of "root".
        if (scheme.IsEmpty() || scheme == String("root"))
            return "outside the game folder";
        if (scheme == String("dlc"))
            return "outside the DLC folder";
        return std::string("outside the folder of \"") + scheme.CStr() + "://\"";
    }

    // Called after opening has failed, and goes from the broadest cause to the narrowest. The
    // first test that matches gives the message, so the order decides which reason is named.
    std::string ManifestReader::WhyUnreadable() const
    {
        const ResolvedPath resolved = manager_.ResolveProvider(path_, OpenMode::kRead);
        if (resolved.provider == nullptr)
        {
            const String scheme = Path::GetScheme(path_);
            // No provider has two possible causes: a path that stays inside its root must have
            // failed for its scheme, and any other is reported as leaving its folder.
            if (ConfinedPath::StaysInsideRoot(path_))
                return std::string("no readable file system has the scheme \"") + scheme.CStr() + "\"";
            return "it lies " + FolderOf(path_);
        }
        // Asked before the existence test, so that a loop is named as one even where the file
        // would count as missing.
        if (DiskFileSystem::IsLinkLoop(resolved.physicalPath))
            return "it is a link that leads round in a loop";
        if (!manager_.FileExists(path_, false))
            return "there is no such file";
        if (manager_.GetFileSize(path_) == 0)
            return "it is empty";
        return "it cannot be opened for reading";
    }

    // Returns false so that a caller can print the reason and fail in one statement.
    bool ManifestReader::Refuse(const std::string& why)
    {
        std::fprintf(stderr, "Pack manifest [%s] refused: %s\n", path_.CStr(), why.c_str());
        return false;
    }

    void ManifestReader::Warn(const std::string& what)
    {
        std::fprintf(stderr, "Pack manifest [%s]: %s\n", path_.CStr(), what.c_str());
    }

    bool ManifestReader::NotLoaded(const std::string& why)
    {
        std::fprintf(stderr, "Pack manifest [%s] not loaded: %s\n", path_.CStr(), why.c_str());
        return false;
    }

    // Positions count here, not names: the eleven attributes must stay in the order of
    // FileAttribute, with randomAccess last, since reading it completes the entry.
    void WriteEntry(DataWriter& writer, const PackEntry& entry)
    {
        writer.BeginElement("File");
        writer.PushDepth();
        writer.WriteString("alias", entry.alias.CStr());
        // The folder is left out, so an archive source is written as a bare name such as "a.tvx".
        // CompleteEntry places it next to the manifest again, which lets the two files be moved
        // together.
        writer.WriteString("source", Path::GetFileName(entry.source).CStr());
        writer.WriteBool("virtual", entry.isVirtual);
        writer.WriteU64("size", entry.size);
        writer.WriteU64("originalSize", entry.originalSize);
        // Any code other than kCompress is written as CM_STORE, which keeps the index within the
        // two names.
        writer.WriteEnum("compression", kCompressionNames[entry.compression == PackEntry::kCompress ? 1 : 0]);
        writer.WriteU64("offset", entry.offset);
        writer.WriteU64("md5", entry.md5);
        const char* type = DataFormatName(entry.type);
        // A type code without a name is written under the name of PT_UNKNOWN.
        writer.WriteEnum("type", type ? type : DataFormatName(PT_UNKNOWN));
        writer.WriteU32("seekTableSize", entry.seekTableSize);
        writer.WriteBool("randomAccess", entry.randomAccess);
        writer.EndElement();
    }
}

std::unique_ptr<Pack> PackManifest::Read(ResourceManager& manager, const String& path)
{
    return ManifestReader(manager, path).Read();
}

bool PackManifest::Write(ResourceManager& manager, const String& path, const Pack& pack)
{
    if (path.IsEmpty())
        return false;
    const std::unique_ptr<DataWriter> opened = OpenXmlDataWriter(path, manager);
    if (!opened)
        return false;
    const bool written = WriteDocument(*opened, Path::GetFileName(path), pack);
    // Close stands first so that it runs even when WriteDocument has failed.
    return opened->Close(true) != 0 && written;
}

// The result tells whether the document header could be begun; Write combines it with the result
// of closing.
bool PackManifest::WriteDocument(DataWriter& writer, const String& fileName, const Pack& pack)
{
    const bool begun = writer.BeginDocument(kManifestKind, pack.providerCert, kManifestWriter, kManifestWriter,
                                            pack.version, kManifestFormat, kManifestEngine) != 0;
    // Priority goes before the file list because the reader copies the pack's priority into each
    // entry as it completes.
    writer.BeginElement("Priority");
    writer.PushDepth();
    writer.WriteU32("value", pack.priority);
    writer.EndElement();
    writer.BeginElement("Name");
    writer.PushDepth();
    // Holds position 0, which the reader skips; it must stay for md5 and physicalSize to be found
    // at 1 and 2.
    writer.WriteString("value", fileName.CStr());
    writer.WriteU64("md5", pack.md5);
    writer.WriteU64("physicalSize", pack.physicalSize);
    writer.EndElement();
    writer.BeginElement("FileList");
    writer.PushDepth();
    for (const PackEntry* entry : pack.Entries())
        WriteEntry(writer, *entry);
    writer.EndElement();
    return begun;
}
