/*
 * Marks the common buffer interface as the vertex buffer kind.
 */
#pragma once

#include "dal/DAL_Buffer.h"

class DAL_VertexBuffer : public DAL_Buffer
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_VERTEXBUFFER; }
};
