#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Hand-built logic stream bytes, for versions and damage the writer never
// produces. Values are little-endian, as in the stream.
class LogicStreamBytes
{
public:
    LogicStreamBytes& Int(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
        return *this;
    }
    LogicStreamBytes& Float(float value) { return Int(std::bit_cast<std::int32_t>(value)); }
    LogicStreamBytes& Byte(std::uint8_t value)
    {
        bytes_.push_back(value);
        return *this;
    }
    LogicStreamBytes& Text(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    LogicStreamBytes& Header(std::uint32_t version)
    {
        return Int(0x474C4834).Int(static_cast<std::int32_t>(version));
    }
    // A command of that type and first parameters; layout adds the
    // version-1000 exp byte.
    LogicStreamBytes& Command(std::int32_t type, float time, std::int32_t param0, float float0, bool layout,
                              std::uint8_t exp = 0)
    {
        Int(type);
        if (layout)
            Byte(exp);
        Float(time).Int(param0).Float(float0);
        for (int i = 1; i < 8; ++i)
            Int(0).Float(0.0f);
        return *this;
    }
    // A node's fields up to its conditions: name, type, ID, state, the
    // layout fields when asked for, doNotDelete.
    LogicStreamBytes& NodeHead(const std::string& name, std::int32_t id, std::int32_t state, bool layout,
                               std::int32_t doNotDelete = 0)
    {
        Text(name).Int(0).Int(id).Int(state);
        if (layout)
            Byte(1).Float(0.25f).Float(-0.5f);
        return Int(doNotDelete);
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
