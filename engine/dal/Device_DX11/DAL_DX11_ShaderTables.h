#pragma once

#include "dal/DAL_ShaderParameter.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpirvReflection;

// What a shader's reflection gives the effect system and the command
// buffer: its parameters, its input attributes and up to 8 constant blocks.
// Only block 0 carries texture, sampler and unordered-access slot counts.
struct DAL_DX11_ShaderTables
{
    static constexpr std::uint32_t kMaxBlocks = 8;
    static constexpr std::uint32_t kNoBindPoint = 0xFFFF;

    struct Block
    {
        std::uint32_t size = 0;
        std::uint32_t textureSlots = 0;
        std::uint32_t samplerSlots = 0;
        std::uint32_t unorderedAccessSlots = 0;
        std::uint32_t bindPoint = kNoBindPoint;
    };

    std::vector<DAL_ShaderParameter> attributes;
    std::vector<DAL_ShaderParameter> parameters;
    Block blocks[kMaxBlocks];
    std::uint32_t blockCount = 0;

    // First match in list order, names compared exactly; null when none.
    const DAL_ShaderParameter* FindParameter(const char* name) const;
    const DAL_ShaderParameter* FindAttribute(const char* name) const;

    // Why a shader of this reflection cannot bind as Direct3D 11 binds it:
    // a resource at a register past its kind's slots (b0-b13, t0-t127,
    // s0-s15, u0-u7), whose tables would take the register's number of
    // entries. Empty when every register fits.
    static std::string FindRefusal(const SpirvReflection& reflection);

    // Fills the tables from a reflection; read-write resources count only
    // for compute shaders. Constant buffers past the 8th are left out with
    // their variables, as the command buffer binds 8 slots.
    void Fill(const SpirvReflection& reflection, bool compute);
};
