#pragma once

#include <cstdint>

struct NetMessage;

// Tells the sender that the layer no longer needs the message's data.
using NetReleaseCallback = void (*)(const NetMessage& message);

// A message as it is handed to, stored by and reported by the network layer.
struct NetMessage
{
    // Delivered reliably and in order instead of at most once.
    static constexpr std::uint8_t kReliable = 1;
    // The layer keeps a copy of the data of its own and frees it itself.
    static constexpr std::uint8_t kOwnedCopy = 2;

    std::int32_t length = 0;
    void* data = nullptr;
    std::uint8_t flags = 0;
    NetReleaseCallback release = nullptr;

    // Calls the release callback, then frees the data when the layer owns it.
    void Release() const;
};
