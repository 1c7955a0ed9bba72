/*
 * Reads a vfs.ini into the resource manager and writes the manager's state back to one. ReadVfsIni
 * drives a VfsIniReader, which goes through the document node by node and calls the manager at
 * once for each link, manifest or archive, while the header values and the DLC mode wait in the
 * reader until the walk has succeeded. WriteVfsIni copies the state under a shared lock and writes
 * it afterwards. The reader goes by attribute position and not by name, so both sides have to
 * change together.
 */
#include "vfs/ResourceManager.h"

#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"

#include <mutex>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;
    using ExclusiveLock = std::unique_lock<std::shared_mutex>;

    // Written into the header by WriteVfsIni and compared by Walk, which refuses a document of
    // another kind.
    constexpr const char* kVfsIniKind = "VFSC";
    constexpr const char* kVfsIniWriter = "Resource Manager";
    constexpr std::uint32_t kVfsIniFormat = 1;
    constexpr std::uint32_t kVfsIniEngine = 42;

    // Walks a vfs.ini: links, manifests and archives take effect as they are
    // read; the header and the DLC mode are kept for the resource manager.
    // Depth 0 is the root element, its children are at depth 1.
    class VfsIniReader
    {
    public:
        explicit VfsIniReader(ResourceManager& manager) : manager_(manager) {}

        // False when the document is not a vfs.ini.
        bool Walk(DataReader& reader);

        std::uint64_t providerCert = 0;
        std::uint32_t version = 0;
        // Tells a missing DlcMode element from one that names the default: without the element the
        // mode requested earlier stays in force.
        bool hasDlcMode = false;
        std::int32_t dlcMode = DM_DEFAULT;

    private:
        enum class State
        {
            None,
            Link,
            Mod,
            DlcMode,
            Archive,
        };

        void OnElement(const String& name, int depth);
        void OnAttribute(const DataValue& value, int depth);

        ResourceManager& manager_;
        State state_ = State::None;
        // Holds the prefix of a link between its first and second attribute, since AddSymLink
        // needs both.
        String pendingPrefix_;
    };

    bool VfsIniReader::Walk(DataReader& reader)
    {
        bool headerSeen = false;
        while (reader.Next())
        {
            switch (reader.GetNodeType())
            {
            case DataPullNode::kDocument: {
                const DataDocumentInfo& info = *reader.GetDocumentInfo();
                if (info.kind != String(kVfsIniKind))
                    return false;
                headerSeen = true;
                providerCert = info.certificate;
                version = info.version;
                break;
            }
            case DataPullNode::kElement:
                OnElement(reader.GetName()->GetName(), reader.GetDepth());
                break;
            case DataPullNode::kAttribute:
                // Attributes are what trigger calls into the manager, so none is handled before
                // the document's kind has been checked.
                if (headerSeen)
                    OnAttribute(*reader.GetValue(), reader.GetDepth());
                break;
            default:
                break;
            }
        }
        return headerSeen;
    }

    void VfsIniReader::OnElement(const String& name, int depth)
    {
        if (depth == 2)
        {
            // Cleared for each new element, so a link that lacks its prefix cannot take over the
            // one before it.
            pendingPrefix_ = String();
            if (name == String("SymLink"))
                state_ = State::Link;
            else if (name == String("Mod"))
                state_ = State::Mod;
            else if (name == String("Tvx"))
                state_ = State::Archive;
            else
                state_ = State::None;
        }
        else if (depth == 1)
        {
            // Any other element of depth 1 ends the DLC mode's element, so
            // its attributes cannot change the mode.
            state_ = name == String("DlcMode") ? State::DlcMode : State::None;
        }
    }

    // Attributes arrive with the depth of their element. For a SymLink, position 0 is kept as the
    // prefix and position 1 completes the link; for Mod and Tvx only position 0 counts, so further
    // attributes do not load anything twice.
    void VfsIniReader::OnAttribute(const DataValue& value, int depth)
    {
        const std::uint8_t position = value.attributeIndex;
        if (depth == 1)
        {
            // The mode is the name of an enum value and not a path, so it is looked up without
            // being normalized.
            if (state_ == State::DlcMode && position == 0)
            {
                hasDlcMode = true;
                dlcMode = FindDlcMode(value.GetStringValue().CStr());
            }
            return;
        }
        if (depth != 2)
            return;
        const String text = Path::Normalized(value.GetStringValue());
        switch (state_)
        {
        case State::Link:
            if (position == 0)
                pendingPrefix_ = text;
            else if (position == 1)
                manager_.AddSymLink(pendingPrefix_, text);
            break;
        case State::Mod:
            if (position == 0)
                manager_.LoadAndRegisterPack(text);
            break;
        case State::Archive:
            if (position == 0)
                manager_.PreloadArchive(text);
            break;
        case State::None:
        case State::DlcMode:
            break;
        }
    }

    // Writes an element whose single attribute lands at position 0, the one OnAttribute reads for
    // DlcMode and Mod.
    void WriteOneAttributeElement(DataWriter& writer, const char* element, const char* name, const char* text,
                                  bool isEnum)
    {
        writer.BeginElement(element);
        writer.PushDepth();
        if (isEnum)
            writer.WriteEnum(name, text);
        else
            writer.WriteString(name, text);
        writer.EndElement();
    }
}

bool ResourceManager::ReadVfsIni(const String& path)
{
    const std::unique_ptr<DataReader> reader = OpenXmlDataReader(path, *this);
    if (!reader)
        return false;
    VfsIniReader walk(*this);
    const bool read = walk.Walk(*reader);
    reader->Close();
    if (!read)
        return false;
    // Locked only after the walk, because the walk calls back into the manager and loading packs
    // opens files, which takes this lock itself. After a failed walk the header values and the
    // requested mode stay as they were.
    ExclusiveLock lock(registry_);
    vfsProviderCert_ = walk.providerCert;
    vfsVersion_ = walk.version;
    if (walk.hasDlcMode)
        requestedDlcMode_ = walk.dlcMode;
    return true;
}

// Writes the DLC mode in force in dlc_, which can differ from the requested one if that was
// refused. The result is true only if both the header and the closing of the document succeeded.
bool ResourceManager::WriteVfsIni(const String& path)
{
    // Taken first: opening the file takes the registry lock itself.
    std::vector<SymLink> links;
    std::vector<String> manifests;
    const char* mode = nullptr;
    std::uint64_t providerCert = 0;
    std::uint32_t version = 0;
    {
        SharedLock lock(registry_);
        links = symLinks_;
        for (const auto& pack : packs_)
            manifests.push_back(pack->manifestPath);
        mode = DlcModeName(dlc_.GetDlcMode());
        providerCert = vfsProviderCert_;
        version = vfsVersion_;
    }
    const std::unique_ptr<DataWriter> opened = OpenXmlDataWriter(path, *this);
    if (!opened)
        return false;
    DataWriter& writer = *opened;
    bool written = writer.BeginDocument(kVfsIniKind, providerCert, kVfsIniWriter, kVfsIniWriter, version,
                                        kVfsIniFormat, kVfsIniEngine) != 0;
    writer.BeginElement("SymLinks");
    writer.PushDepth();
    for (const SymLink& link : links)
    {
        writer.BeginElement("SymLink");
        writer.PushDepth();
        // The prefix has to come before the source, since OnAttribute tells them apart by position
        // alone.
        writer.WriteString("prefix", link.prefix.CStr());
        writer.WriteString("source", link.source.CStr());
        writer.EndElement();
    }
    writer.EndElement();
    // A mode without a name is written as the default one, so the attribute never gets a null
    // text.
    WriteOneAttributeElement(writer, "DlcMode", "mode", mode ? mode : DlcModeName(DM_DEFAULT), true);
    writer.BeginElement("Mods");
    writer.PushDepth();
    for (const String& manifest : manifests)
        WriteOneAttributeElement(writer, "Mod", "streamSource", manifest.CStr(), false);
    writer.EndElement();
    // Close stands before written in the condition, so the document is closed even when the header
    // failed.
    written = writer.Close(true) != 0 && written;
    return written;
}
