/*
 * Passes the calls that build a document on to an owned codec and hands its result back unchanged.
 * The constructor opens the codec on the stream, the operations here then feed it, and Close
 * finishes the document and can destroy the stream. Each wrapper tests the codec pointer first, so
 * a writer whose codec was dropped can still be called throughout. The order and nesting of the
 * calls are not checked here.
 */
#pragma once

#include "core/DataCodec.h"
#include "core/ValueType.h"

#include <cstdint>
#include <memory>

class Stream;

// Writes a document through a codec; every writing operation forwards to
// the codec's operation of the same name (0 without a codec). Takes only
// streams opened exactly for synchronous writing.
class DataWriter
{
public:
    // Keeps no codec when the stream's mode is not OpenMode::kWrite.
    DataWriter(Stream* stream, std::unique_ptr<DataCodec> codec);
    // Calls neither Finish nor Close itself, so the owner ends the document before letting the
    // writer go.
    virtual ~DataWriter() = default;
    // The codec has a single owner. Declaring the copy operations, even as deleted, also keeps the
    // compiler from supplying moves.
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;

    int BeginDocument(const char* kind, std::uint64_t certificate, const char* author, const char* lastModified,
                      std::uint32_t version, std::uint32_t format, std::uint32_t engine)
    {
        return codec_ ? codec_->BeginDocument(kind, certificate, author, lastModified, version, format, engine) : 0;
    }
    // Leaves open_ and the stream as they are. Close runs the codec's Finish itself, so calling it
    // after this one runs that Finish a second time.
    int Finish() { return codec_ ? codec_->Finish() : 0; }
    int BeginElement(const char* name) { return codec_ ? codec_->BeginElement(name) : 0; }
    // The data pointer carries no type, so dataType must name what it really points to; nothing
    // here compares the two.
    int BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length)
    {
        return codec_ ? codec_->BeginElementArray(name, dataType, data, length) : 0;
    }
    int BeginElementData(const char* name, const void* data, std::uint32_t length)
    {
        return codec_ ? codec_->BeginElementData(name, data, length) : 0;
    }
    int AddText(const char* text) { return codec_ ? codec_->AddText(text) : 0; }
    int WriteChr(const char* name, std::int8_t value) { return codec_ ? codec_->WriteChr(name, value) : 0; }
    int WriteByte(const char* name, std::uint8_t value) { return codec_ ? codec_->WriteByte(name, value) : 0; }
    int WriteI16(const char* name, std::int16_t value) { return codec_ ? codec_->WriteI16(name, value) : 0; }
    int WriteU16(const char* name, std::uint16_t value) { return codec_ ? codec_->WriteU16(name, value) : 0; }
    // The three Hf operations take ready bit patterns, not numbers. A float argument would be
    // converted to an integer on the way in, so 1.5f would arrive as the pattern 1.
    int WriteHf1(const char* name, std::uint16_t pattern) { return codec_ ? codec_->WriteHf1(name, pattern) : 0; }
    int WriteHf2(const char* name, std::uint32_t patterns) { return codec_ ? codec_->WriteHf2(name, patterns) : 0; }
    int WriteHf4(const char* name, std::uint64_t patterns) { return codec_ ? codec_->WriteHf4(name, patterns) : 0; }
    int WriteFloat(const char* name, float value) { return codec_ ? codec_->WriteFloat(name, value) : 0; }
    int WriteI32(const char* name, std::int32_t value) { return codec_ ? codec_->WriteI32(name, value) : 0; }
    int WriteU32(const char* name, std::uint32_t value) { return codec_ ? codec_->WriteU32(name, value) : 0; }
    int WriteBool(const char* name, bool value) { return codec_ ? codec_->WriteBool(name, value) : 0; }
    int WriteString(const char* name, const char* text) { return codec_ ? codec_->WriteString(name, text) : 0; }
    int WriteI64(const char* name, std::int64_t value) { return codec_ ? codec_->WriteI64(name, value) : 0; }
    int WriteU64(const char* name, std::uint64_t value) { return codec_ ? codec_->WriteU64(name, value) : 0; }
    int WriteVector(const char* name, Vec4Value value) { return codec_ ? codec_->WriteVector(name, value) : 0; }
    // No count goes along with the pointer, so the array must hold as many floats as the codec
    // reads for a matrix.
    int WriteMatrix(const char* name, const float* values) { return codec_ ? codec_->WriteMatrix(name, values) : 0; }
    int WriteEnum(const char* name, const char* text) { return codec_ ? codec_->WriteEnum(name, text) : 0; }
    int WriteGuid(const char* name, GuidValue value) { return codec_ ? codec_->WriteGuid(name, value) : 0; }
    int WriteValue(const char* name, const void* value, ValueType type)
    {
        return codec_ ? codec_->WriteValue(name, value, type) : 0;
    }
    int PushDepth() { return codec_ ? codec_->PushDepth() : 0; }
    int EndElement() { return codec_ ? codec_->EndElement() : 0; }

    // Tells whether the codec's Open succeeded. The writing operations do not consult it: after a
    // failed Open they still reach the codec.
    bool IsOpen() const { return open_; }
    // The codec's Finish result; with closeStream the stream is closed and
    // destroyed as well, and a failed close (the file not put in place)
    // gives 0 too.
    int Close(bool closeStream);

private:
    // Stays false when the constructor returns early, and is cleared again only by a Close that
    // also closes the stream.
    bool open_ = false;
    // Close keeps the codec even after destroying the stream, so later calls are still forwarded
    // to it.
    std::unique_ptr<DataCodec> codec_;
};
