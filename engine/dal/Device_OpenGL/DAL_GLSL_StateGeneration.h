#pragma once

#include <atomic>
#include <cstdint>

// Process-wide count of GL binding changes made outside command buffers: a
// command buffer that sees a value other than the one at its last state
// apply binds its textures and uniforms again.
class DAL_GLSL_StateGeneration
{
public:
    static void Raise() { value_.fetch_add(1, std::memory_order_acq_rel); }
    static std::uint32_t Get() { return value_.load(std::memory_order_acquire); }

private:
    static inline std::atomic<std::uint32_t> value_{0};
};
