/*
 * Interface through which a depth-stencil state is described, built and read back. The setters
 * take the plain numeric codes listed above the class, Create builds the state, and the getters
 * hand the settings back through pointers. Front and back faces have stencil settings of their
 * own.
 */
#pragma once

#include "core/RefCounted.h"

#include <cstdint>

// Comparisons: 0 never, 1 always, 2 less, 3 less-equal, 4 equal, 5 not-equal,
// 6 greater, 7 greater-equal. Stencil operations: 0 keep, 1 zero, 2 replace,
// 3 increment, 4 decrement, 5 invert, 6 increment-wrap, 7 decrement-wrap.
class DAL_DepthStencilState : public RefCounted
{
public:
    virtual void SetDepth(bool enable, bool write, std::uint32_t comparison) = 0;
    virtual void SetStencil(bool enable, std::uint8_t readMask, std::uint8_t writeMask) = 0;
    // The four codes share one integer type, so the compiler cannot catch swapped arguments. For
    // example (0, 0, 2, 1) keeps the stencil value on either failure, replaces it on a pass and
    // compares with always.
    virtual void SetStencilFront(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                                 std::uint32_t comparison) = 0;
    virtual void SetStencilBack(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                                std::uint32_t comparison) = 0;
    virtual void SetStencilOps(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                               std::uint32_t comparison) = 0;
    virtual void Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual bool IsValid() = 0;
    virtual void GetDepth(bool* enable, bool* write, std::uint32_t* comparison) const = 0;
    virtual void GetStencil(bool* enable, std::uint8_t* readMask, std::uint8_t* writeMask) const = 0;
    virtual void GetStencilFront(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                                 std::uint32_t* comparison) const = 0;
    virtual void GetStencilBack(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                                std::uint32_t* comparison) const = 0;
};
