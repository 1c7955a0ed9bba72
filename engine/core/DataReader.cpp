/*
 * Drives the codec it owns either node by node or as one push parse. Without a codec, Next gives
 * false and Parse gives 0.
 */
#include "core/DataReader.h"

#include "core/OpenMode.h"
#include "core/Stream.h"

DataReader::DataReader(Stream* stream, std::unique_ptr<DataCodec> codec) : codec_(std::move(codec))
{
    if (stream == nullptr)
        return;
    if (stream->GetOpenMode() != OpenMode::kRead)
    {
        codec_.reset();
        return;
    }
    if (stream->Size() == 0 || codec_ == nullptr)
        return;
    open_ = codec_->Open(stream) != 0;
}

bool DataReader::Next()
{
    if (codec_ == nullptr)
        return false;
    // A held node is reported once more without touching the codec, so nodeType_ still describes
    // it.
    if (held_)
    {
        held_ = false;
        return true;
    }
    const int result = codec_->Next();
    // Taken even when the codec reports no further node, so nodeType_ follows the codec in that
    // case too.
    nodeType_ = codec_->GetNodeType();
    return result != 0;
}

int DataReader::Parse(DataHandler* handler)
{
    if (handler == nullptr || codec_ == nullptr)
        return 0;
    return codec_->Parse(handler);
}

void DataReader::Close()
{
    if (codec_ == nullptr)
        return;
    codec_->DestroyStream();
    open_ = false;
}
