#include "launcher/DownloadCaption.h"

#include "core/FormatArgumentInt.h"
#include "core/PtrVector.h"

#include <cstring>

namespace
{
    struct SizeUnit
    {
        const char* marker;
        std::uint64_t divisor;
    };

    constexpr SizeUnit kUnits[] = {
        {"{0}MB", 1000000},
        {"{0}MiB", std::uint64_t{1} << 20},
        {"{0}KB", 1000},
        {"{0}KiB", std::uint64_t{1} << 10},
    };

    std::uint64_t SizeInCaptionUnit(const String& caption, std::uint64_t totalSize)
    {
        for (const SizeUnit& unit : kUnits)
        {
            if (std::strstr(caption.CStr(), unit.marker) != nullptr)
                return totalSize / unit.divisor;
        }
        return totalSize;
    }
}

String DownloadCaption::Format(const String& caption, std::uint64_t totalSize, std::uint32_t percent)
{
    PtrVector<FormatArgument> arguments;
    const std::uint64_t size = SizeInCaptionUnit(caption, totalSize);
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kUInt64, static_cast<std::int64_t>(size)));
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kUInt32, percent));
    String text;
    String::Format(text, caption, arguments);
    return text;
}
