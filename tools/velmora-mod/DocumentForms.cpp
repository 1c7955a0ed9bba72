#include "DocumentForms.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <memory>
#include <vector>

namespace
{
    String EnginePath(const std::filesystem::path& path)
    {
        return String(("system://" + std::filesystem::absolute(path).generic_string()).c_str());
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
        int open_ = 0;
        bool headerWritten_ = false;
        bool pending_ = false;
        String pendingName_;
        ValueType pendingType_ = ValueType::Unknown;
        std::vector<std::uint8_t> block_;
    };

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
                if (!BeginPending(nullptr, 0) || !CloseDownTo(reader_.GetDepth()))
                    return false;
                DataElementInfo& element = *reader_.GetName();
                pending_ = true;
                pendingName_ = element.GetName();
                pendingType_ = element.dataType;
                if (element.hasData)
                {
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
        return headerWritten_ && BeginPending(nullptr, 0) && CloseDownTo(0);
    }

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
                            std::int32_t targetFormat, std::string& error)
{
    ResourceManager files;
    const std::unique_ptr<DataReader> reader = OpenDataReader(EnginePath(source), PT_UNKNOWN, files);
    if (!reader)
    {
        error = source.string() + " is no data document";
        return false;
    }
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(EnginePath(target), targetFormat, files);
    if (!writer)
    {
        error = target.string() + " cannot be written";
        return false;
    }
    if (!FormCopy(*reader, *writer).Run())
    {
        error = source.string() + " cannot be copied: it is damaged or holds what the other form cannot";
        return false;
    }
    if (writer->Close(true) == 0)
    {
        error = target.string() + " cannot be written";
        return false;
    }
    return true;
}
