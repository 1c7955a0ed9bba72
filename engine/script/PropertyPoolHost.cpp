/*
 * Builds, publishes and frees the value pools; the global pointer is withdrawn before its pools
 * go, and a rebuild frees first.
 */
#include "script/PropertyPoolHost.h"

PropertyPoolHost::~PropertyPoolHost()
{
    Release();
}

void PropertyPoolHost::CreatePools(std::int32_t count)
{
    Release();
    poolCount_ = count;
    pools_ = std::make_unique<PropertyValuePools>();
    SetPropertyPools(pools_.get());
}

void PropertyPoolHost::Release()
{
    // Another host's pools stay published.
    if (pools_ && GetPropertyPools() == pools_.get())
        SetPropertyPools(nullptr);
    pools_.reset();
}
