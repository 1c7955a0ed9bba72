/*
 * Loads a whole file into memory, sized by what its stream reports.
 */
#include "render/EffectFileText.h"

#include "core/OpenMode.h"
#include "core/Stream.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <memory>

namespace
{
// Far beyond any effect text; keeps a damaged size from asking for
// gigabytes.
constexpr std::uint64_t kMaxEffectFileBytes = 256u << 20;
} // namespace

bool ReadEffectFileText(const String& path, std::vector<char>& text)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!GetResourceManager().Open(path, OpenMode::kRead, stream, format) || !stream)
        return false;
    const std::uint64_t size = stream->Size();
    if (size == 0 || size > kMaxEffectFileBytes)
        return false;
    // The extra byte stays zero and ends the text: 100 bytes read give a vector of 101.
    text.assign(static_cast<std::size_t>(size) + 1, '\0');
    // A short read counts as failure, and the buffer is emptied so that no partial text remains.
    if (stream->Read(text.data(), static_cast<std::uint32_t>(size)) != size)
    {
        text.clear();
        return false;
    }
    return true;
}
