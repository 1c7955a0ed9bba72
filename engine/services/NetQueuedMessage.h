#pragma once

#include "services/NetMessage.h"

class NetPeer;
class ObjectPool;

// A message handed to ENet: the user data of its packet, drawn from the
// sending host's message pool and given back when ENet frees the packet.
// The sender counts it in its backlog until then; a peer outlives every
// packet of its own that ENet holds.
struct NetQueuedMessage
{
    NetMessage message;
    ObjectPool* pool = nullptr;
    NetPeer* sender = nullptr;
};
