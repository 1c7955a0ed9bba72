#pragma once

#include "dal/DAL_Buffer.h"

class DAL_IndexBuffer : public DAL_Buffer
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_INDEXBUFFER; }
    // The index format: DAL_FORMAT_R16_UINT or DAL_FORMAT_R32_UINT.
    virtual DAL_FormatWord GetFormat() const = 0;
};
