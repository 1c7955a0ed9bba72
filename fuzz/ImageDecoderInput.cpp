#include "FuzzReaders.h"

#include "dal/DAL_BmpImage.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_TgaImage.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using Decoder = bool (*)(const std::uint8_t*, std::size_t, DAL_Pixels&);

// Hands the bytes to one image decoder of the devices. Returns the number
// of texels decoded, 0 when the file was refused; stops the program when a
// decoder accepts a picture whose texels it did not fill.
std::uint32_t Run(Decoder decode, const std::uint8_t* data, std::size_t size)
{
    DAL_Pixels texels;
    if (!decode(data, size, texels))
    {
        if (texels.Data() != nullptr)
        {
            std::fprintf(stderr, "a refused image kept its texels\n");
            std::abort();
        }
        return 0;
    }
    // Touch every byte, so that unwritten texels show under the sanitizers.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < texels.Size(); ++i)
        sum += texels.Data()[i];
    if (texels.BytesPerPixel() != 4 || sum == 0xFFFFFFFF)
        std::abort();
    return texels.Width() * texels.Height();
}

std::uint32_t DecodeTgaImage(const std::uint8_t* data, std::size_t size)
{
    return Run(DecodeTGA, data, size);
}

std::uint32_t DecodeBmpImage(const std::uint8_t* data, std::size_t size)
{
    return Run(DecodeBMP, data, size);
}

std::uint32_t DecodeJpegImage(const std::uint8_t* data, std::size_t size)
{
    return Run(DecodeJPEG, data, size);
}

std::uint32_t DecodePngImage(const std::uint8_t* data, std::size_t size)
{
    return Run(DecodePNG, data, size);
}

std::uint32_t DecodeDdsImage(const std::uint8_t* data, std::size_t size)
{
    return Run(DecodeDDS, data, size);
}

const FuzzReaderRegistration tga("TgaDecoder", DecodeTgaImage);
const FuzzReaderRegistration bmp("BmpDecoder", DecodeBmpImage);
const FuzzReaderRegistration jpeg("JpegDecoder", DecodeJpegImage);
const FuzzReaderRegistration png("PngDecoder", DecodePngImage);
const FuzzReaderRegistration dds("DdsDecoder", DecodeDdsImage);
} // namespace
