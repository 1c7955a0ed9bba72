/*
 * Turns typed values into text and back. FormatValue checks its arguments, writes an optional tag
 * and lets PrintValue choose the form by type. ParseValue does the reverse through ScanValue,
 * which holds integers to the range of their type and reports a clamp through a flag.
 * ParseValueTypeTag tells which type a tagged text carries, using a hash table built on first use.
 * Both directions share one text layout, so the switches in PrintValue and ScanValue must change
 * together.
 */
#include "core/ValueText.h"

#include "core/HalfFloat.h"
#include "core/TextPrinter.h"
#include "core/TextScanner.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
    // Three tag letters, the colon and one more character.
    constexpr std::uint32_t kTagTextLength = 5;

    // Tag letters to types in one probe or two: documents carry a tag on
    // every attribute.
    class TagLookup
    {
    public:
        TagLookup()
        {
            // Code 0 is entered too, under the letters UNK, so that tag finds the same Unknown
            // that a miss gives.
            for (std::uint32_t code = 0; code < kValueTypeCount; ++code)
            {
                const char* name = ValueTypeName(static_cast<ValueType>(code));
                const std::uint32_t key = Key(name);
                std::uint32_t slot = Slot(key);
                // A key of 0 marks a free slot. On a collision the entry moves on by one, wrapping
                // from 63 to 0; Find must step in the same way to meet it.
                while (slots_[slot].key != 0)
                    slot = (slot + 1) % kSlots;
                slots_[slot] = {key, static_cast<ValueType>(code)};
            }
        }

        ValueType Find(const char* letters) const
        {
            const std::uint32_t key = Key(letters);
            // An empty slot ends the search, because an entry lies in the first slot that was free
            // from its hash onwards. With 19 of 64 slots used there is one to reach.
            for (std::uint32_t slot = Slot(key); slots_[slot].key != 0; slot = (slot + 1) % kSlots)
            {
                if (slots_[slot].key == key)
                    return slots_[slot].type;
            }
            return ValueType::Unknown;
        }

    private:
        // Tied to the shift in Slot, which leaves 6 bits, 0 to 63. It must also stay above the
        // number of types, or probing would not end.
        static constexpr std::uint32_t kSlots = 64;

        struct Entry
        {
            std::uint32_t key = 0;
            ValueType type = ValueType::Unknown;
        };

        // The first three letters, none of them NUL.
        static std::uint32_t Key(const char* letters)
        {
            // The first letter goes lowest: U32 gives 0x323355. Passing through unsigned char
            // keeps a letter above 127 from being sign-extended over the other bytes.
            return static_cast<std::uint32_t>(static_cast<unsigned char>(letters[0])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(letters[1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(letters[2])) << 16;
        }

        static std::uint32_t Slot(std::uint32_t key) { return (key * 2654435761u) >> 26; }

        Entry slots_[kSlots];
    };

    const TagLookup& TagTable()
    {
        static const TagLookup table;
        return table;
    }

    bool IsValueCode(ValueType type)
    {
        const auto code = static_cast<std::uint32_t>(type);
        return code >= 1 && code < kValueTypeCount;
    }

    template <typename T>
    T Load(const void* value)
    {
        // Copying the bytes lets the value lie at an address that is not aligned for T.
        T loaded;
        std::memcpy(&loaded, value, sizeof(T));
        return loaded;
    }

    template <typename T>
    void Store(void* result, T value)
    {
        std::memcpy(result, &value, sizeof(T));
    }

    // The identifier's halves are its bytes 0-7 and 8-15 read little-endian.
    std::uint64_t LoadGuidHalf(const std::uint8_t* bytes)
    {
        // Runs from byte 7 down so that byte 0 ends lowest, whatever the machine's byte order: 1,
        // 2 and six zeros give 0x0201, or 513.
        std::uint64_t half = 0;
        for (int i = 7; i >= 0; --i)
            half = (half << 8) | bytes[i];
        return half;
    }

    void StoreGuidHalf(std::uint64_t half, std::uint8_t* bytes)
    {
        for (int i = 0; i < 8; ++i, half >>= 8)
            bytes[i] = static_cast<std::uint8_t>(half);
    }

    // A lower bound, the same with or without a tag, and no promise of room: a tagged I32 of
    // -2147483648 needs 17 bytes yet passes at 8, and the printer's Ok has to catch it. ENM and
    // STR run strlen, so the value must be non-null and NUL-terminated.
    std::size_t MinimumBuffer(ValueType type, const void* value)
    {
        switch (type)
        {
        case ValueType::HF2: return 9;
        case ValueType::HF4: return 13;
        case ValueType::I32:
        case ValueType::U32:
        case ValueType::BOL:
        case ValueType::I64:
        case ValueType::U64: return 8;
        case ValueType::ENM:
        case ValueType::STR: return std::strlen(static_cast<const char*>(value)) + 7;
        case ValueType::VEC: return 14;
        case ValueType::MAT: return 39;
        case ValueType::GID: return 23;
        default: return 7;
        }
    }

    void PrintFloats(TextPrinter& printer, const float* values, int count, FloatText floats)
    {
        for (int i = 0; i < count; ++i)
        {
            if (i != 0)
                printer.Append(" ");
            if (floats == FloatText::kRoundTrip)
                printer.AppendShortest(values[i]);
            else
                printer.AppendFixed(values[i]);
        }
    }

    void PrintHalves(TextPrinter& printer, std::uint64_t patterns, int count, FloatText floats)
    {
        float values[4];
        // Half i sits at bits 16 * i and the cast drops those above: 0x40003C00 gives 0x3C00
        // first, then 0x4000.
        for (int i = 0; i < count; ++i)
            values[i] = HalfToFloat(static_cast<std::uint16_t>(patterns >> (16 * i)));
        PrintFloats(printer, values, count, floats);
    }

    void PrintValue(TextPrinter& printer, const void* value, ValueType type, FloatText floats)
    {
        switch (type)
        {
        case ValueType::CHR: printer.AppendSigned(Load<std::int8_t>(value)); break;
        case ValueType::BYT: printer.AppendUnsigned(Load<std::uint8_t>(value)); break;
        case ValueType::I16: printer.AppendSigned(Load<std::int16_t>(value)); break;
        case ValueType::U16: printer.AppendUnsigned(Load<std::uint16_t>(value)); break;
        case ValueType::HF1:
            PrintHalves(printer, Load<std::uint16_t>(value), 1, floats);
            break;
        case ValueType::HF2:
            PrintHalves(printer, Load<std::uint32_t>(value), 2, floats);
            break;
        case ValueType::HF4:
            PrintHalves(printer, Load<std::uint64_t>(value), 4, floats);
            break;
        case ValueType::FLT:
        {
            const float single = Load<float>(value);
            PrintFloats(printer, &single, 1, floats);
            break;
        }
        case ValueType::I32: printer.AppendSigned(Load<std::int32_t>(value)); break;
        case ValueType::U32: printer.AppendUnsigned(Load<std::uint32_t>(value)); break;
        // Reads a 32-bit word, so a one-byte bool passed here would be read past its end.
        case ValueType::BOL: printer.Append(Load<std::uint32_t>(value) != 0 ? "1" : "0"); break;
        case ValueType::ENM:
        case ValueType::STR: printer.Append(static_cast<const char*>(value)); break;
        case ValueType::I64: printer.AppendSigned(Load<std::int64_t>(value)); break;
        case ValueType::U64: printer.AppendUnsigned(Load<std::uint64_t>(value)); break;
        case ValueType::VEC:
        case ValueType::MAT:
        {
            float values[16];
            const int count = type == ValueType::VEC ? 4 : 16;
            std::memcpy(values, value, sizeof(float) * count);
            PrintFloats(printer, values, count, floats);
            break;
        }
        case ValueType::GID:
        {
            const auto* bytes = static_cast<const std::uint8_t*>(value);
            printer.AppendUnsigned(LoadGuidHalf(bytes));
            printer.Append(",");
            printer.AppendUnsigned(LoadGuidHalf(bytes + 8));
            break;
        }
        default: break;
        }
    }

    // Scans up to count floats; those that do not scan stay 0.
    void ScanFloats(TextScanner& scanner, float* values, int count)
    {
        // The scan sits in the loop condition, so after the first failure the later entries are
        // not tried and keep the caller's values: zeros, or the identity for MAT.
        for (int i = 0; i < count && scanner.ScanFloat(values[i]); ++i)
        {
        }
    }

    std::uint64_t ScanHalves(TextScanner& scanner, int count)
    {
        float values[4] = {};
        ScanFloats(scanner, values, count);
        std::uint64_t patterns = 0;
        // The same layout PrintHalves reads. With a count of 1 or 2 the upper bits stay 0, so the
        // narrowing casts in ScanValue lose nothing.
        for (int i = 0; i < count; ++i)
            patterns |= static_cast<std::uint64_t>(FloatToHalf(values[i])) << (16 * i);
        return patterns;
    }

    // An integer of the text held to T's range: a number beyond it reads as
    // T's nearest limit and clears fits; no number at all reads as 0.
    template <typename T>
    T ScanInteger(TextScanner& scanner, bool& fits)
    {
        constexpr bool kSigned = std::numeric_limits<T>::is_signed;
        TextScanner::Integer integer;
        if (!scanner.ScanInteger(kSigned, integer))
            return 0;
        const std::uint64_t highest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        // A minus before zero does not count as below zero, so -0 fits an unsigned type.
        if (!integer.negative || integer.magnitude == 0)
        {
            if (integer.overflow || integer.magnitude > highest)
            {
                // The flag is cleared but not set in this function, so one flag can cover both
                // halves of a GID; the caller must start it as true. For CHR, 200 gives 127.
                fits = false;
                return std::numeric_limits<T>::max();
            }
            return static_cast<T>(integer.magnitude);
        }
        // Below zero: the lowest magnitude is one more than the highest.
        if (!kSigned || integer.overflow || integer.magnitude > highest + 1)
        {
            // For BYT, -5 gives 0; for CHR, -129 gives -128. The test of kSigned comes first
            // because highest + 1 wraps to 0 for U64.
            fits = false;
            return std::numeric_limits<T>::min();
        }
        // Takes 1 off before negating and again after, because the lowest I64 has no positive
        // counterpart to negate. For CHR, a magnitude of 128 goes to 127, -127 and then -128.
        return static_cast<T>(-static_cast<std::int64_t>(integer.magnitude - 1) - 1);
    }

    template <typename T>
    void StoreInteger(TextScanner& scanner, void* result, bool& fits)
    {
        Store(result, ScanInteger<T>(scanner, fits));
    }

    template <typename T>
    std::string RangeText()
    {
        return std::to_string(+std::numeric_limits<T>::min()) + " to " + std::to_string(+std::numeric_limits<T>::max());
    }

    // The cases that scan store a full value even when the text holds no number; ENM and STR fall
    // to the default and store nothing.
    void ScanValue(TextScanner& scanner, void* result, ValueType type, bool& fits)
    {
        switch (type)
        {
        case ValueType::CHR:
            StoreInteger<std::int8_t>(scanner, result, fits);
            break;
        case ValueType::BYT:
            StoreInteger<std::uint8_t>(scanner, result, fits);
            break;
        case ValueType::I16:
            StoreInteger<std::int16_t>(scanner, result, fits);
            break;
        case ValueType::U16:
            StoreInteger<std::uint16_t>(scanner, result, fits);
            break;
        case ValueType::HF1: Store(result, static_cast<std::uint16_t>(ScanHalves(scanner, 1))); break;
        case ValueType::HF2: Store(result, static_cast<std::uint32_t>(ScanHalves(scanner, 2))); break;
        case ValueType::HF4: Store(result, ScanHalves(scanner, 4)); break;
        case ValueType::FLT:
        {
            float value = 0.0f;
            scanner.ScanFloat(value);
            Store(result, value);
            break;
        }
        case ValueType::I32:
            StoreInteger<std::int32_t>(scanner, result, fits);
            break;
        case ValueType::U32:
            StoreInteger<std::uint32_t>(scanner, result, fits);
            break;
        case ValueType::BOL:
        {
            // Any number but zero is true, however long.
            TextScanner::Integer integer;
            // The scan is signed, so -1 counts as true; a text without a number gives 0.
            const bool set = scanner.ScanInteger(true, integer) && (integer.overflow || integer.magnitude != 0);
            Store(result, std::uint32_t{set ? 1u : 0u});
            break;
        }
        case ValueType::I64:
            StoreInteger<std::int64_t>(scanner, result, fits);
            break;
        case ValueType::U64:
            StoreInteger<std::uint64_t>(scanner, result, fits);
            break;
        case ValueType::VEC:
        {
            float values[4] = {};
            ScanFloats(scanner, values, 4);
            std::memcpy(result, values, sizeof(values));
            break;
        }
        case ValueType::MAT:
        {
            // Starting from the identity, the text 2 changes the first element and leaves the rest
            // as it is.
            float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            ScanFloats(scanner, values, 16);
            std::memcpy(result, values, sizeof(values));
            break;
        }
        case ValueType::GID:
        {
            std::uint64_t halves[2] = {};
            halves[0] = ScanInteger<std::uint64_t>(scanner, fits);
            // Without a comma the second half stays 0: a lone 5 sets byte 0 to 5 and the other
            // fifteen to 0.
            if (scanner.Expect(','))
                halves[1] = ScanInteger<std::uint64_t>(scanner, fits);
            auto* bytes = static_cast<std::uint8_t*>(result);
            StoreGuidHalf(halves[0], bytes);
            StoreGuidHalf(halves[1], bytes + 8);
            break;
        }
        default: break;
        }
    }
}

bool FormatValue(const void* value, ValueType type, char* buffer, std::int32_t bufferLength, bool tagged,
                 FloatText floats)
{
    // The order matters: the null tests come before MinimumBuffer, which may run strlen on the
    // value, and the sign test before the cast, which would turn a negative length into a huge
    // one. A refusal here leaves the buffer untouched.
    if (value == nullptr || buffer == nullptr || bufferLength <= 0 || !IsValueCode(type) ||
        static_cast<std::size_t>(bufferLength) < MinimumBuffer(type, value))
        return false;

    TextPrinter printer(buffer, static_cast<std::size_t>(bufferLength));
    if (tagged)
    {
        printer.Append(ValueTypeName(type));
        printer.Append(": ");
    }
    PrintValue(printer, value, type, floats);
    if (!printer.Ok())
    {
        // The length is at least 1 here, so this byte exists. A caller that ignores the result
        // sees no cut-off number.
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool ParseValue(const char* text, std::int32_t length, void* result, ValueType type, bool tagged, bool* fits)
{
    if (fits != nullptr)
        *fits = true;
    if (text == nullptr || result == nullptr || length <= 0 || !IsValueCode(type))
        return false;
    if (type == ValueType::ENM || type == ValueType::STR)
        return true;

    TextScanner scanner(text, static_cast<std::size_t>(length));
    // Without a tag word there is nothing left to scan either.
    if (tagged)
        scanner.SkipWord();
    bool fit = true;
    ScanValue(scanner, result, type, fit);
    if (fits != nullptr)
        *fits = fit;
    // True says that the arguments were usable, not that a number was found: the text abc read as
    // an I32 stores 0 and leaves fits true.
    return true;
}

std::string QuotedValueText(std::string_view text)
{
    if (text.size() <= kQuotedValueLength)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuotedValueLength)) + "...\" (" + std::to_string(text.size()) +
           " characters)";
}

// Covers the types for which ScanValue can clear fits, so a message about a clamped value finds
// its range; a new integer type belongs in both switches.
std::string ValueRangeText(ValueType type)
{
    switch (type)
    {
    case ValueType::CHR:
        return RangeText<std::int8_t>();
    case ValueType::BYT:
        return RangeText<std::uint8_t>();
    case ValueType::I16:
        return RangeText<std::int16_t>();
    case ValueType::U16:
        return RangeText<std::uint16_t>();
    case ValueType::I32:
        return RangeText<std::int32_t>();
    case ValueType::U32:
        return RangeText<std::uint32_t>();
    case ValueType::I64:
        return RangeText<std::int64_t>();
    case ValueType::U64:
    case ValueType::GID:
        return RangeText<std::uint64_t>();
    default:
        return {};
    }
}

ValueType ParseValueTypeTag(const char* text)
{
    // strnlen stops after 5 bytes, so a long text is not walked to its end. A tag and colon alone
    // have length 4 and give Unknown.
    return text != nullptr ? ParseValueTypeTag(text, static_cast<std::uint32_t>(strnlen(text, kTagTextLength)))
                           : ValueType::Unknown;
}

ValueType ParseValueTypeTag(const char* text, std::uint32_t length)
{
    // The colon rules out a NUL at its place; the letters and the character
    // after it must not be one either.
    if (text == nullptr || length < kTagTextLength || text[3] != ':' || text[0] == '\0' || text[1] == '\0' ||
        text[2] == '\0' || text[4] == '\0')
        return ValueType::Unknown;
    return TagTable().Find(text);
}
