#include "vfs/ResourceExtensions.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ResourceKind.h"
#include "core/SystemInfo.h"

#include <algorithm>

namespace
{
    constexpr const char* kFileName = "resource.ini";
    constexpr const char* kExtensionsKind = "CNFG";
    constexpr const char* kExtensionsWriter = "TolvEngine";
    constexpr std::uint32_t kExtensionsFormat = 1;
    constexpr std::uint32_t kExtensionsEngine = 42;

    String Bounded(const String& text)
    {
        return String(text.CStr(), std::min(text.Length(), ResourceExtensions::kTextCapacity - 1));
    }
}

ResourceExtensions::ResourceExtensions(ResourceExtensionTable& table, ResourceManager& manager)
    : table_(table), manager_(manager)
{
}

ResourceExtensions::~ResourceExtensions()
{
    table_.Clear();
}

bool ResourceExtensions::ReadIni()
{
    const std::unique_ptr<DataReader> reader = OpenDataReader(String(kFileName), PT_TML, manager_);
    if (!reader)
        return false;
    bool collecting = false;
    std::uint32_t kind = 0;
    String extension;
    String description;
    // Files written before empty texts were kept lack an empty description,
    // so an entry is complete at its description or when its element ends
    // without one. An empty
    // extension names nothing: such an entry is left out. The table keeps
    // texts up to their first NUL.
    bool pending = false;
    const auto addPending = [&] {
        if (pending && extension.CStr()[0] != '\0')
            table_.Add(kind, extension.CStr(), description.CStr());
        pending = false;
    };
    while (reader->Next())
    {
        switch (reader->GetNodeType())
        {
        case DataPullNode::kDocument:
            version_ = static_cast<std::int32_t>(reader->GetDocumentInfo()->version);
            break;
        case DataPullNode::kElement:
            addPending();
            collecting = reader->GetName()->GetName() == String("Extension");
            kind = 0;
            extension = String();
            description = String();
            break;
        case DataPullNode::kAttribute: {
            if (!collecting)
                break;
            const DataValue& value = *reader->GetValue();
            if (value.attributeIndex == 0)
                kind = FindResourceKind(value.GetStringValue().CStr());
            else if (value.attributeIndex == 1)
            {
                extension = Bounded(value.GetStringValue());
                pending = true;
            }
            else if (value.attributeIndex == 2)
            {
                description = Bounded(value.GetStringValue());
                addPending();
            }
            break;
        }
        default:
            break;
        }
    }
    addPending();
    reader->Close();
    return true;
}

bool ResourceExtensions::WriteIni()
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kFileName), PT_TML, manager_);
    if (!writer)
        return false;
    const bool header = writer->BeginDocument(kExtensionsKind, GetSystemInfo().GetProviderCert(), kExtensionsWriter,
                                              kExtensionsWriter, static_cast<std::uint32_t>(version_),
                                              kExtensionsFormat, kExtensionsEngine) != 0;
    if (header)
    {
        writer->BeginElement("Extensions");
        writer->PushDepth();
        for (std::uint32_t kind = 0; kind < kResourceKindCount; ++kind)
        {
            for (std::uint32_t index = 0; index < table_.Count(kind); ++index)
            {
                const ResourceExtension& entry = *table_.Get(kind, index);
                // Left out, its description would be read in its place.
                if (entry.extension.IsEmpty())
                    continue;
                writer->BeginElement("Extension");
                writer->PushDepth();
                writer->WriteEnum("format", ResourceKindName(kind));
                writer->WriteString("extension", entry.extension.CStr());
                writer->WriteString("description", entry.description.CStr());
                writer->EndElement();
            }
        }
        writer->EndElement();
    }
    return writer->Close(true) != 0 && header;
}
