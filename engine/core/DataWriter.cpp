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
    if (!closeStream)
        return result;
    // A document that never reached the stream must not take the place of
    // the file it was to replace.
    if (!codec_->IsFinished() && codec_->GetStream() != nullptr)
        codec_->GetStream()->Abandon();
    const bool closed = codec_->DestroyStream();
    open_ = false;
    return closed ? result : 0;
}
