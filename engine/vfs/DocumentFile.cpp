#include "vfs/DocumentFile.h"

#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataValue.h"
#include "core/OpenMode.h"
#include "core/ValueText.h"
#include "core/XmlDataCodec.h"

namespace
{
// A number of the text form that its tag's type cannot hold.
std::string MisfitValue(const std::string& element, const DataValue& value)
{
    const String& text = value.GetStringValue();
    return "the value " + QuotedValueText({text.CStr(), text.Length()}) + " of <" + element + "> is out of range for " +
           ValueTypeName(value.GetType()) + " (" + ValueRangeText(value.GetType()) + ")";
}

std::string FindDocumentFault(MemoryStream& bytes, std::int32_t form)
{
    if (bytes.Size() == 0)
        return "it is empty";
    if (form == PT_UNKNOWN)
        form = ResourceManager::DetectDataFormat(bytes.GetData(), bytes.Size());
    if (form != PT_BML && form != PT_TML)
        return "it is no data document";
    std::unique_ptr<DataCodec> codec;
    if (form == PT_BML)
        codec = std::make_unique<BinaryDataCodec>();
    else
        codec = std::make_unique<XmlDataCodec>();
    std::string fault;
    {
        DataReader reader(&bytes, std::move(codec));
        std::string element;
        while (fault.empty() && reader.Next())
        {
            if (reader.GetNodeType() == DataPullNode::kElement)
                element = reader.GetName()->GetName().CStr();
            else if (reader.GetNodeType() == DataPullNode::kAttribute && !reader.GetValue()->fitsType)
                fault = MisfitValue(element, *reader.GetValue());
        }
        if (fault.empty())
            fault = reader.GetFailure();
    }
    if (!bytes.Seek(0))
        return "it cannot be read";
    return fault;
}

// Why the copy is refused, or empty; the stream then stands at its start.
std::string FindCopyFault(const std::unique_ptr<MemoryStream>& bytes, std::int32_t form,
                          const DocumentFile::Check& check)
{
    if (!bytes)
        return "it is empty or cannot be read";
    std::string fault = FindDocumentFault(*bytes, form);
    if (fault.empty() && check)
    {
        fault = check(*bytes);
        if (!bytes->Seek(0))
            return "it cannot be read";
    }
    return fault;
}
} // namespace

std::string DocumentFile::FindFault(const void* data, std::size_t size, std::int32_t form)
{
    MemoryStream bytes;
    if (size == 0)
        return "it is empty";
    if (!bytes.Open(data, size, OpenMode::kRead))
        return "it cannot be read";
    return FindDocumentFault(bytes, form);
}

std::string DocumentFile::RefusalLine(const char* kind, const char* name, const std::string& why)
{
    return std::string(kind) + " [" + name + "] refused: " + why;
}

std::unique_ptr<MemoryStream> DocumentFile::Read(ResourceManager& files, const String& path, const char* kind,
                                                 std::int32_t form, const Check& check)
{
    const String normalized = Path::Normalized(path);
    const String manifest = files.FindPackManifestOf(normalized);
    if (!manifest.IsEmpty())
    {
        std::unique_ptr<MemoryStream> packed = files.ReadWholeFileNow(normalized);
        const std::string fault = FindCopyFault(packed, form, check);
        if (fault.empty())
            return packed;
        std::unique_ptr<MemoryStream> own = files.ReadWholeFileBeneathPacks(normalized);
        files.ReportRefusalOnce(
            std::string(kind) + " [" + path.CStr() + "] of pack [" + manifest.CStr() + "] refused: " + fault + "; " +
            (own ? "the game's own file is read in its place" : "the game has no file of its own for it"));
        if (!own)
            return nullptr;
        const std::string ownFault = FindCopyFault(own, form, check);
        if (ownFault.empty())
            return own;
        files.ReportRefusalOnce(RefusalLine(kind, path.CStr(), ownFault));
        return nullptr;
    }
    if (!files.FileExists(normalized, false))
        return nullptr;
    std::unique_ptr<MemoryStream> bytes = files.ReadWholeFileNow(normalized);
    const std::string fault = FindCopyFault(bytes, form, check);
    if (fault.empty())
        return bytes;
    files.ReportRefusalOnce(RefusalLine(kind, path.CStr(), fault));
    return nullptr;
}
