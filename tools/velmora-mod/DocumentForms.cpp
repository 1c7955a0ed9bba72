/*
 * Rewrites a data document in its other form by pulling nodes from a reader and pushing them into
 * a writer. Convert checks the source, opens it with the codec for its detected format and lets
 * FormCopy fill a memory stream; the finished bytes then go to ReplacedFile. The target is touched
 * only once the copy, the damage test, the writer's Close and the caller's check have passed.
 * FormCopy holds each element back until a later node, or the end, shows whether it has a data
 * block.
 */
#include "DocumentForms.h"

#include "ReplacedFile.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <memory>
#include <vector>

namespace
{
    // A device or a pipe would never end; the engine's reader would call a
    // missing file no data document.
    bool IsReadableFile(const std::filesystem::path& source, std::string& error)
    {
        std::error_code failure;
        // The overload with an error code does not throw. A missing path can set the code as well,
        // so not_found is tested before failure to give the plainer message.
        const std::filesystem::file_status status = std::filesystem::status(source, failure);
        if (status.type() == std::filesystem::file_type::not_found)
            error = source.string() + " does not exist";
        else if (failure)
            error = source.string() + " cannot be read: " + failure.message();
        else if (!std::filesystem::is_regular_file(status))
            error = source.string() + " is no regular file";
        else
            return true;
        return false;
    }

    String EnginePath(const std::filesystem::path& path)
    {
        return String(("system://" + std::filesystem::absolute(path).generic_string()).c_str());
    }

    // The binary reader stops at damage as it stops at the end; its codec
    // tells the two apart. The stream outlives the reader.
    struct OpenedDocument
    {
        std::unique_ptr<Stream> stream;
        // Points at the codec that reader owns, so it is valid only as long as reader is. It stays
        // null for an XML source, and Convert then skips the HasFailed test.
        const BinaryDataCodec* binary = nullptr;
        std::unique_ptr<DataReader> reader;
    };

    // Fails when the file cannot be opened, its format is neither PT_BML nor PT_TML, or the reader
    // does not open on it; Convert gives one message for all three.
    bool OpenDocument(ResourceManager& files, const std::filesystem::path& source, OpenedDocument& opened)
    {
        std::int32_t format = PT_UNKNOWN;
        if (!files.Open(EnginePath(source), OpenMode::kRead, opened.stream, format))
            return false;
        std::unique_ptr<DataCodec> codec;
        if (format == PT_BML)
        {
            auto binary = std::make_unique<BinaryDataCodec>();
            // Taken before the move, which leaves the local pointer empty.
            opened.binary = binary.get();
            codec = std::move(binary);
        }
        else if (format == PT_TML)
            codec = std::make_unique<XmlDataCodec>();
        else
            return false;
        opened.reader = std::make_unique<DataReader>(opened.stream.get(), std::move(codec));
        return opened.reader->IsOpen();
    }

    // Copies node by node. An element is written once its data block, when
    // it has one, has been read; the reader's depth says where it belongs.
    class FormCopy
    {
    public:
        FormCopy(DataReader& reader, DataWriter& writer) : reader_(reader), writer_(writer) {}

        bool Run();

    private:
        bool CloseDownTo(int depth);
        bool BeginPending(const void* data, std::uint32_t length);

        DataReader& reader_;
        DataWriter& writer_;
        // Elements begun and not yet ended. BeginPending raises it and CloseDownTo lowers it; a
        // pending element is not counted yet.
        int open_ = 0;
        bool headerWritten_ = false;
        bool pending_ = false;
        String pendingName_;
        ValueType pendingType_ = ValueType::Unknown;
        std::vector<std::uint8_t> block_;
    };

    // Ends when Next gives no further node, which alone does not prove the source whole; Convert
    // asks the binary codec afterwards.
    bool FormCopy::Run()
    {
        while (reader_.Next())
        {
            switch (reader_.GetNodeType())
            {
            case DataPullNode::kDocument: {
                const DataDocumentInfo& info = *reader_.GetDocumentInfo();
                headerWritten_ = writer_.BeginDocument(info.kind.CStr(), info.certificate, info.author.CStr(),
                                                       info.lastModified.CStr(), info.version, info.format,
                                                       info.engine) != 0;
                if (!headerWritten_)
                    return false;
                break;
            }
            case DataPullNode::kElement: {
                // The pending element is begun first because it may be the parent of this one, or
                // a sibling that must be ended. Closing first would leave it out of open_ and end
                // the wrong number of elements.
                if (!BeginPending(nullptr, 0) || !CloseDownTo(reader_.GetDepth()))
                    return false;
                DataElementInfo& element = *reader_.GetName();
                pending_ = true;
                pendingName_ = element.GetName();
                pendingType_ = element.dataType;
                if (element.hasData)
                {
                    // The reader is given the buffer here and fills it before it reports
                    // kElementData, so block_ must not be resized in between.
                    block_.assign(element.dataLength, 0);
                    element.buffer = block_.data();
                }
                break;
            }
            case DataPullNode::kElementData:
                if (!BeginPending(block_.data(), static_cast<std::uint32_t>(block_.size())))
                    return false;
                break;
            case DataPullNode::kAttribute: {
                // Attributes belong to an element already begun. The first one begins it without
                // data; for later ones, or after a data block, nothing is pending and the call
                // does nothing.
                if (!BeginPending(nullptr, 0))
                    return false;
                const DataValue& value = *reader_.GetValue();
                if (writer_.WriteValue(value.GetName().CStr(), value.GetValueBytes(), value.GetType()) == 0)
                    return false;
                break;
            }
            default:
                break;
            }
        }
        // A last element with neither data nor attributes is still pending here and is begun
        // before all open ones are ended. A source that gave no document node fails, even if
        // nothing else went wrong.
        return headerWritten_ && BeginPending(nullptr, 0) && CloseDownTo(0);
    }

    // Ends elements until fewer than depth are open. With A at depth 1, B inside it at depth 2 and
    // then C at depth 1, open_ is 2 when C arrives: B and A are ended and C starts at 0. For depth
    // 0 the second condition stops the loop.
    bool FormCopy::CloseDownTo(int depth)
    {
        // Elements of the header's level are at depth 1: below them the
        // ones still open are ended first.
        for (; open_ >= depth && open_ > 0; --open_)
        {
            if (writer_.EndElement() == 0)
                return false;
        }
        return true;
    }

    bool FormCopy::BeginPending(const void* data, std::uint32_t length)
    {
        if (!pending_)
            return true;
        pending_ = false;
        const char* name = pendingName_.CStr();
        // Null data means a plain element. A block of Unknown type is written as raw data, any
        // other as an array of its type, so the type survives the change of form.
        const int begun = data == nullptr                       ? writer_.BeginElement(name)
                          : pendingType_ == ValueType::Unknown ? writer_.BeginElementData(name, data, length)
                                                                : writer_.BeginElementArray(name, pendingType_, data, length);
        if (begun == 0 || writer_.PushDepth() == 0)
            return false;
        ++open_;
        return true;
    }
}

bool DocumentForms::Convert(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::int32_t targetFormat, std::string& error, const Check& check)
{
    if (!IsReadableFile(source, error))
        return false;
    ResourceManager files;
    OpenedDocument opened;
    if (!OpenDocument(files, source, opened))
    {
        error = source.string() + " is no data document";
        return false;
    }
    MemoryStream written;
    if (!written.Open(nullptr, 0, OpenMode::kWrite))
    {
        error = "out of memory";
        return false;
    }
    // The readable form writes each float so that it reads back to the same
    // bits: a round trip changes nothing the modder did not change.
    std::unique_ptr<DataCodec> codec;
    if (targetFormat == PT_TML)
        codec = std::make_unique<XmlDataCodec>(FloatText::kRoundTrip);
    else
        codec = std::make_unique<BinaryDataCodec>();
    DataWriter writer(&written, std::move(codec));
    // The order matters: HasFailed means something only after Run has read to the end, and the
    // stream's bytes are taken only after Close has succeeded.
    if (!FormCopy(*opened.reader, writer).Run() || (opened.binary != nullptr && opened.binary->HasFailed()) ||
        writer.Close(false) == 0)
    {
        error = source.string() + " cannot be copied: it is damaged or holds what the other form cannot";
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(written.GetData());
    const auto size = static_cast<std::size_t>(written.Size());
    // A missing check counts as consent, as does an empty answer.
    if (const std::string refusal = check ? check(bytes, size) : std::string(); !refusal.empty())
    {
        error = target.string() + " refused: " + refusal + "; nothing is written";
        return false;
    }
    return ReplacedFile::Write(target, bytes, size, error);
}
