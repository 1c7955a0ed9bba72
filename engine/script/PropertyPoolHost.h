#pragma once

#include "script/PropertyValuePools.h"

#include <cstdint>
#include <memory>

// Owns the property value pools from start-up to teardown and makes them
// the ones every property uses. Properties must go before their host.
class PropertyPoolHost
{
public:
    PropertyPoolHost() = default;
    // Gives every page back to the global memory pool.
    virtual ~PropertyPoolHost();
    PropertyPoolHost(const PropertyPoolHost&) = delete;
    PropertyPoolHost& operator=(const PropertyPoolHost&) = delete;

    // Makes the four pools, empty, and publishes them; the count is kept as
    // given. Pools made before go, with every value in them.
    void CreatePools(std::int32_t count);
    PropertyValuePools* GetPools() const { return pools_.get(); }
    std::int32_t GetPoolCount() const { return poolCount_; }

private:
    void Release();

    std::int32_t poolCount_ = 0;
    std::unique_ptr<PropertyValuePools> pools_;
};
