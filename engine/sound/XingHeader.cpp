#include "sound/XingHeader.h"

#include "sound/Mp3FrameHeader.h"

#include "core/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    // Reads the fields one after another, each only when it is all there.
    class FieldReader
    {
    public:
        FieldReader(const std::uint8_t* bytes, std::size_t length, std::size_t at)
            : bytes_(bytes), length_(length), at_(at)
        {
        }

        bool Word(std::uint32_t& value)
        {
            if (!Has(4))
                return false;
            value = ByteOrder::LoadBigEndian<std::uint32_t>(bytes_ + at_);
            at_ += 4;
            return true;
        }
        const std::uint8_t* Block(std::size_t size)
        {
            if (!Has(size))
                return nullptr;
            const std::uint8_t* block = bytes_ + at_;
            at_ += size;
            return block;
        }

    private:
        bool Has(std::size_t size) const { return at_ <= length_ && length_ - at_ >= size; }

        const std::uint8_t* bytes_;
        std::size_t length_;
        std::size_t at_;
    };

    // The header of the first frame and the offset of its "Xing" tag, when
    // the tag is there.
    bool FindXing(const std::uint8_t* bytes, std::size_t length, Mp3FrameHeader& header, std::size_t& tagAt)
    {
        if (!ReadMp3FrameHeader(bytes, length, header) || header.version == Mp3FrameHeader::kReservedVersion)
            return false;
        tagAt = GetXingTagOffset(header);
        return tagAt + 4 <= length && std::memcmp(bytes + tagAt, "Xing", 4) == 0;
    }

    // The header's rate as the Xing reader has always given it: the MPEG-1
    // rate of the index, halved for every later version. Lengths and seek
    // positions never use it; they come from the frames themselves.
    std::uint32_t XingSampleRate(const Mp3FrameHeader& header, std::uint8_t rateByte)
    {
        constexpr std::uint32_t kMpeg1Rates[4] = {44100, 48000, 32000, 99999};
        const std::uint32_t rate = kMpeg1Rates[(rateByte >> 2) & 3];
        return header.IsMpeg1() ? rate : rate / 2;
    }
}

std::size_t GetXingTagOffset(const Mp3FrameHeader& header)
{
    if (header.IsMpeg1())
        return Mp3FrameHeader::kSize + (header.IsMono() ? 17 : 32);
    return Mp3FrameHeader::kSize + (header.IsMono() ? 9 : 17);
}

bool ReadXingHeader(const std::uint8_t* bytes, std::size_t length, XingHeader& info)
{
    Mp3FrameHeader header;
    std::size_t tagAt = 0;
    if (!FindXing(bytes, length, header, tagAt))
        return false;
    info.mpeg1 = header.IsMpeg1();
    info.sampleRate = XingSampleRate(header, bytes[2]);
    info.samplesPerFrame = header.samplesPerFrame;
    info.flags = 0;
    info.frames = 0;
    info.bytes = 0;
    info.quality = -1;

    FieldReader fields(bytes, length, tagAt + 4);
    std::uint32_t flags = 0;
    if (!fields.Word(flags))
        return true;
    // A flag counts only when its field is really there; the fields follow
    // one another, so the first one cut off ends the header.
    if (flags & XingHeader::kFramesFlag)
    {
        if (!fields.Word(info.frames))
            return true;
        info.flags |= XingHeader::kFramesFlag;
    }
    if (flags & XingHeader::kBytesFlag)
    {
        if (!fields.Word(info.bytes))
            return true;
        info.flags |= XingHeader::kBytesFlag;
    }
    if (flags & XingHeader::kTableFlag)
    {
        const std::uint8_t* table = fields.Block(XingHeader::kTableSize);
        if (!table)
            return true;
        info.flags |= XingHeader::kTableFlag;
        if (info.table)
            std::memcpy(info.table, table, XingHeader::kTableSize);
    }
    std::uint32_t quality = 0;
    if ((flags & XingHeader::kQualityFlag) && fields.Word(quality))
    {
        info.flags |= XingHeader::kQualityFlag;
        info.quality = static_cast<std::int32_t>(quality);
    }
    return true;
}

std::uint32_t GetXingFrameSize(const std::uint8_t* bytes, std::size_t length)
{
    Mp3FrameHeader header;
    std::size_t tagAt = 0;
    return FindXing(bytes, length, header, tagAt) ? header.frameLength : 0;
}

std::uint32_t GetXingTotalSamples(const std::uint8_t* bytes, std::size_t length)
{
    XingHeader info;
    if (!ReadXingHeader(bytes, length, info) || !(info.flags & XingHeader::kFramesFlag))
        return 0;
    const std::uint64_t samples = std::uint64_t{info.frames} * info.samplesPerFrame;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, std::numeric_limits<std::uint32_t>::max()));
}
