/*
 * Declares a depth and stencil state that is set up, locked and then applied. The settings live in
 * plain members, with the four stencil values of a side grouped in Face, so that front and back
 * share the same code for setting, reading, comparing and sending. Apply is the step where the
 * values reach GL.
 */
#pragma once

#include "dal/DAL_DepthStencilState.h"

#include <GL/glew.h>

#include <cstdint>

class DAL_GLSL_Device;

// Depth test and two-sided stencil on GL. Functions and operations are kept
// as GL values and turned back into device codes by the getters.
class DAL_GLSL_DepthStencilState : public DAL_DepthStencilState
{
public:
    explicit DAL_GLSL_DepthStencilState(DAL_GLSL_Device& device);

    static void Destroy(DAL_GLSL_DepthStencilState* state) { DeleteObject(state); }

    void SetDepth(bool enable, bool write, std::uint32_t comparison) override;
    void SetStencil(bool enable, std::uint8_t readMask, std::uint8_t writeMask) override;
    void SetStencilFront(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                         std::uint32_t comparison) override;
    void SetStencilBack(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                        std::uint32_t comparison) override;
    void SetStencilOps(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                       std::uint32_t comparison) override;
    // Locking goes one way: no method unlocks, so different settings need a new state.
    void Create() override { locked_ = true; }
    bool IsCreated() const override { return locked_; }
    // No GL object stands behind the state, so there is nothing that could have failed to be made.
    bool IsValid() override { return true; }
    void GetDepth(bool* enable, bool* write, std::uint32_t* comparison) const override;
    void GetStencil(bool* enable, std::uint8_t* readMask, std::uint8_t* writeMask) const override;
    void GetStencilFront(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                         std::uint32_t* comparison) const override;
    void GetStencilBack(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                        std::uint32_t* comparison) const override;

    bool Equals(const DAL_GLSL_DepthStencilState& other) const;
    // Locks the state and sends it with the reference's low 8 bits; needs a
    // current context.
    void Apply(std::uint32_t stencilReference);

protected:
    ~DAL_GLSL_DepthStencilState() override;

private:
    struct Face
    {
        // With these defaults each fragment passes and the stencil buffer keeps its values, so
        // enabling stencil without setting a face changes nothing.
        GLenum function = GL_ALWAYS;
        GLenum fail = GL_KEEP;
        GLenum depthFail = GL_KEEP;
        GLenum pass = GL_KEEP;

        // Compares member by member, so a field added to Face takes part in Equals by itself.
        bool operator==(const Face& other) const = default;
        void Set(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp, std::uint32_t comparison);
        void Get(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                 std::uint32_t* comparison) const;
        void Apply(GLenum face, GLint reference, GLuint readMask) const;
    };

    // The destructor uses it to leave the device's list, so the device has to outlive the state.
    DAL_GLSL_Device& device_;
    bool locked_ = false;
    bool depthEnable_ = false;
    bool depthWrite_ = false;
    GLenum depthFunction_ = GL_ALWAYS;
    bool stencilEnable_ = false;
    // All 8 bits are compared and written until SetStencil narrows them.
    std::uint8_t stencilReadMask_ = 255;
    std::uint8_t stencilWriteMask_ = 255;
    Face front_;
    Face back_;
};
