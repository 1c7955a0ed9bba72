#include "script/blocks/TextOperations.h"

#include "core/Base64.h"
#include "core/Sha1Context.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
    String MappedBytes(const String& text, char first, char last, int shift)
    {
        std::vector<char> bytes(text.CStr(), text.CStr() + text.Length());
        for (char& byte : bytes)
            if (byte >= first && byte <= last)
                byte = static_cast<char>(byte + shift);
        return String(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    String Base64OfBytes(const void* bytes, std::uint32_t length)
    {
        const std::uint32_t room = Base64EncodedLength(length);
        if (length == 0 || room == 0)
            return String();
        std::vector<char> encoded(room);
        if (!Base64Encode(bytes, length, encoded.data(), 0))
            return String();
        return String(encoded.data(), room - 1);
    }
}

namespace TextOperations
{
    String Replaced(const String& text, const String& from, const String& to)
    {
        String result(text.CStr(), text.Length());
        const std::uint32_t fromLength = from.Length();
        const std::uint32_t toLength = to.Length();
        if (fromLength == 0)
            return result;
        std::uint32_t position = 0;
        for (;;)
        {
            const std::uint32_t found = result.Find(from.CStr(), from.CStr() + fromLength, position);
            if (found == static_cast<std::uint32_t>(-1))
                break;
            result.Replace(found, fromLength, to.CStr(), toLength);
            position = found + toLength;
        }
        return result;
    }

    String Lowercase(const String& text)
    {
        return MappedBytes(text, 'A', 'Z', 'a' - 'A');
    }

    String Uppercase(const String& text)
    {
        return MappedBytes(text, 'a', 'z', 'A' - 'a');
    }

    String Subtext(const String& text, std::int32_t start, std::int32_t count)
    {
        const std::int64_t length = text.Length();
        const std::int64_t from = std::clamp<std::int64_t>(start, 0, length);
        const std::int64_t taken = std::clamp<std::int64_t>(count, 0, length - from);
        return String(text.CStr() + from, static_cast<std::uint32_t>(taken));
    }

    void Replicate(String& text, const String& piece, std::int64_t times)
    {
        if (times <= 0 || piece.IsEmpty() || text.Length() >= kMaxReplicatedLength)
            return;
        // The piece may be the text itself, which grows below.
        const String copied(piece.CStr(), piece.Length());
        const std::int64_t fitting = (kMaxReplicatedLength - text.Length()) / copied.Length();
        const std::int64_t count = std::min(times, fitting);
        text.Reserve(static_cast<std::uint32_t>(text.Length() + count * copied.Length()));
        for (std::int64_t copy = 0; copy < count; ++copy)
            text.Append(copied);
    }

    String Base64(const String& text)
    {
        return Base64OfBytes(text.CStr(), text.Length());
    }

    String Sha1(const String& text)
    {
        Sha1Context context;
        context << text.CStr();
        std::uint32_t words[5] = {};
        if (!context.Result(words))
            return String();
        std::array<std::uint8_t, 20> bytes{};
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<std::uint8_t>(words[index / 4] >> (8 * (index % 4)));
        return Base64OfBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
}
