#include "core/DataWriter.h"

#include "core/OpenMode.h"
#include "core/Stream.h"

DataWriter::DataWriter(Stream* stream, std::unique_ptr<DataCodec> codec) : codec_(std::move(codec))
{
    if (stream == nullptr)
        return;
    if (stream->GetOpenMode() != OpenMode::kWrite)
    {
        codec_.reset();
        return;
    }
    if (codec_ != nullptr)
        open_ = codec_->Open(stream) != 0;
}

int DataWriter::Close(bool closeStream)
{
    if (codec_ == nullptr)
        return 0;
    const int result = codec_->Finish();
    if (closeStream)
    {
        codec_->DestroyStream();
        open_ = false;
    }
    return result;
}
