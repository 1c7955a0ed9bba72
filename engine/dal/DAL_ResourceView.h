#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Resource.h"

// A shader-resource or unordered-access view of a texture or buffer.
class DAL_ResourceView : public DAL_Resource
{
public:
    DAL_ResourceKind GetKind() const override { return DAL_KIND_RESOURCEVIEW; }
    virtual RefHolder<DAL_Resource>* GetResource(RefHolder<DAL_Resource>* out) const = 0;
    virtual bool IsShaderResourceView() const = 0;
};
