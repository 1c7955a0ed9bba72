/*
 * Decides whether bytes form a whole data document by reading its nodes up to the first fault.
 * FindFault and Read share FindDocumentFault, where an empty string means no fault and any other
 * text is the reason. Read passes that test, followed by the caller's own check, to ShadowedFile,
 * which applies it to the copies of the file.
 */
#include "vfs/DocumentFile.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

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
    // Only PT_UNKNOWN is detected; a stated form is not compared with the first bytes.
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
        // The reader works on the caller's stream; the inner scope ends it before the rewind
        // below.
        DataReader reader(&bytes, std::move(codec));
        std::string element;
        // The loop's end does not tell a complete read from a broken one, so GetFailure is asked
        // afterwards, unless a misfit was found first.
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
    // Reading moved the stream. A failed rewind replaces any fault already found.
    if (!bytes.Seek(0))
        return "it cannot be read";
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
    return ShadowedFile::RefusalLine(kind, name, why);
}

std::unique_ptr<MemoryStream> DocumentFile::Read(ResourceManager& files, const String& path, const char* kind,
                                                 std::int32_t form, const Check& check)
{
    return ShadowedFile::Read(files, path, kind, [form, &check](MemoryStream& bytes) {
        std::string fault = FindDocumentFault(bytes, form);
        if (!fault.empty() || !check)
            return fault;
        // The check may move the stream too, so it is rewound again before a reader gets it.
        fault = check(bytes);
        return bytes.Seek(0) ? fault : std::string("it cannot be read");
    });
}
