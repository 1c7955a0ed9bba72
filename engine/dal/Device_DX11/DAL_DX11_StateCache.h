#pragma once

#include "core/CriticalSection.h"
#include "core/HashId.h"
#include "platform/D3D11Device.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// The device's Direct3D state objects of one kind, by the identifier of
// their description's bytes: equal descriptions share one object. A
// description the device refuses is kept as well, without object, and not
// tried again. Records stay where they are until the device goes, so the
// state objects keep pointers to them.
template <typename Desc, typename Object>
class DAL_DX11_StateCache
{
public:
    struct Record
    {
        std::uint64_t id = 0;
        // Null when the device refused the description.
        std::shared_ptr<Object> object;
    };
    using Creator = std::shared_ptr<Object> (d3d11::Device::*)(const Desc&);

    DAL_DX11_StateCache(CriticalSection& lock, Creator create) : lock_(lock), create_(create) {}
    DAL_DX11_StateCache(const DAL_DX11_StateCache&) = delete;
    DAL_DX11_StateCache& operator=(const DAL_DX11_StateCache&) = delete;

    // The record of the description, made (and its object created) on the
    // first request.
    const Record& Lookup(d3d11::Device& device, const Desc& desc)
    {
        const std::uint64_t id = HashIdBuffer(&desc, sizeof(Desc));
        CriticalSectionGuard guard(lock_);
        for (const Record& record : records_)
        {
            if (record.id == id)
                return record;
        }
        records_.push_back({id, (device.*create_)(desc)});
        return records_.back();
    }

    // Whether the device takes the description, asked past the cache; the
    // object made to find out is let go at once.
    bool Accepts(d3d11::Device& device, const Desc& desc) const { return (device.*create_)(desc) != nullptr; }

    std::size_t GetCount() const
    {
        CriticalSectionGuard guard(lock_);
        return records_.size();
    }

    // For the device's teardown, when no state refers to a record any more.
    void Clear()
    {
        CriticalSectionGuard guard(lock_);
        records_.clear();
    }

private:
    CriticalSection& lock_;
    Creator create_;
    std::deque<Record> records_;
};
