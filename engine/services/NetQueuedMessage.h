#pragma once

#include "services/NetMessage.h"

class ObjectPool;

// A message handed to ENet: the user data of its packet, drawn from the
// sending host's message pool and given back when ENet frees the packet.
struct NetQueuedMessage
{
    NetMessage message;
    ObjectPool* pool = nullptr;
};
