/*
 * Gives tests a command buffer that issues no GL and remembers three kinds of call in public
 * fields. One object serves both as the DAL command buffer and as the applied-state interface, so
 * code that reaches it through either base writes to the same record. Calls that return a result
 * report failure or nothing, so code that depends on a successful copy, resolve or framebuffer
 * start takes its failure path. Nothing is reset between calls: a test that checks several steps
 * has to clear the fields itself.
 */
#pragma once

#include "dal/DAL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_AppliedStates.h"

#include <vector>

// Stands in for the GL command buffer where framebuffers and queries call
// back into theirs: records the viewport, the mipmap requests and how often
// its applied states were forgotten; everything else does nothing.
class RecordingCommandbuffer : public DAL_Commandbuffer, public DAL_GLSL_AppliedStates
{
public:
    // Holds only the latest rectangle; earlier ones are overwritten and the two float arguments
    // are dropped.
    DAL_Rect viewport;
    // Raw pointers in call order, repeats included. They keep no texture alive, so compare them as
    // addresses unless the test still holds the texture.
    std::vector<DAL_Texture*> mipmapped;
    // Counts calls to ForgetAppliedState alone; ResetState and UnbindResources do not add to it.
    int forgotten = 0;

    void ForgetAppliedState() override { ++forgotten; }
    void SetViewport(const DAL_Rect& rectangle, float, float) override { viewport = rectangle; }
    // Only notes the request; the texture's levels stay as they were.
    void GenerateMips(const RefHolder<DAL_Texture>& texture) override { mipmapped.push_back(texture.Get()); }

    // Acquiring never succeeds, and the owner thread reported below stays 0 to match.
    bool Acquire() override { return false; }
    void Unacquire() override {}
    std::uint64_t GetOwnerThread() const override { return 0; }
    void Flush() override {}
    void Finish() override {}
    // The query is not told anything, so starting or ending one through this buffer has no effect
    // on it. A test has to drive the query object itself.
    void BeginQuery(const RefHolder<DAL_OcclusionQuery>&) override {}
    void EndQuery(const RefHolder<DAL_OcclusionQuery>&) override {}
    void SetScissorRect(const DAL_Rect&) override {}
    void SetScissorRects(const DAL_Rect*, std::uint32_t) override {}
    // This copy and those below return false without looking at either side, so the destination
    // keeps its contents.
    bool CopyTexture(const RefHolder<DAL_Texture>&, const RefHolder<DAL_Texture>&) override { return false; }
    bool CopyTextureRegion(const RefHolder<DAL_Texture>&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, const RefHolder<DAL_Texture>&, std::uint32_t, std::uint32_t,
                           const DAL_Box*) override
    {
        return false;
    }
    bool CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>&, const RefHolder<DAL_IndexBuffer>&) override
    {
        return false;
    }
    bool CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>&, const RefHolder<DAL_VertexBuffer>&) override
    {
        return false;
    }
    bool CopyStructuredBuffer(const RefHolder<DAL_StructuredBuffer>&, const RefHolder<DAL_StructuredBuffer>&) override
    {
        return false;
    }
    bool CopyIndexBufferRegion(const RefHolder<DAL_IndexBuffer>&, std::uint32_t, const RefHolder<DAL_IndexBuffer>&,
                               std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool CopyVertexBufferRegion(const RefHolder<DAL_VertexBuffer>&, std::uint32_t, const RefHolder<DAL_VertexBuffer>&,
                                std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool CopyStructuredBufferRegion(const RefHolder<DAL_StructuredBuffer>&, std::uint32_t,
                                    const RefHolder<DAL_StructuredBuffer>&, std::uint32_t, std::uint32_t) override
    {
        return false;
    }
    bool ClearUnorderedAccessView(const RefHolder<DAL_ResourceView>&, std::uint32_t) override { return false; }
    // The output memory is not written, so the caller must not read it after the false result.
    bool ReadStructuredBuffer(const RefHolder<DAL_StructuredBuffer>&, void*, std::uint32_t) override { return false; }
    void SetBlendState(const RefHolder<DAL_BlendState>&, const DAL_Colour&) override {}
    void SetDepthStencilState(const RefHolder<DAL_DepthStencilState>&, std::uint8_t) override {}
    void SetRasterizerState(const RefHolder<DAL_RasterizerState>&) override {}
    void ResetState(bool) override {}
    void UnbindResources() override {}
    void SetVertexShader(const RefHolder<DAL_VertexShader>&) override {}
    void SetPixelShader(const RefHolder<DAL_PixelShader>&) override {}
    void SetGeometryShader(const RefHolder<DAL_GeometryShader>&) override {}
    void SetComputeShader(const RefHolder<DAL_ComputeShader>&) override {}
    void SetLinkedShader(const RefHolder<DAL_LinkedShader>&) override {}
    void SetVertexConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetPixelConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetGeometryConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetComputeConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetLinkedConstantBuffer(std::uint32_t, const RefHolder<DAL_ConstantBuffer>&) override {}
    void SetVertexDeclaration(const RefHolder<DAL_VertexDeclaration>&) override {}
    void SetVertexBuffer(const RefHolder<DAL_VertexBuffer>&, std::uint32_t, std::uint32_t) override {}
    // The arrays are never read, so their contents and length do not matter here.
    void SetVertexBuffers(const RefHolder<DAL_VertexBuffer>*, std::uint32_t, const std::uint32_t*,
                          const std::uint32_t*) override
    {
    }
    void SetIndexBuffer(const RefHolder<DAL_IndexBuffer>&, std::uint32_t) override {}
    // Refuses every framebuffer: nothing is bound or cleared, and the recorded viewport does not
    // change. To test binding, call the framebuffer directly and let it call back into this
    // object.
    bool BeginFramebuffer(const RefHolder<DAL_Framebuffer>&, bool, bool, bool, float, std::uint8_t,
                          const DAL_Colour*) override
    {
        return false;
    }
    void EndFramebuffer() override {}
    // Unlike a refused framebuffer, this has no result to check; it too leaves the recorded
    // viewport alone.
    void BeginBackbuffer(std::uint32_t, bool, bool, bool, float, std::uint8_t, const DAL_Colour&) override {}
    void ClearColour(std::uint32_t, std::uint32_t, const DAL_Colour&) override {}
    void ClearDepthStencil(bool, bool, float, std::uint8_t, std::uint32_t) override {}
    bool ResolveToTexture(const RefHolder<DAL_Renderbuffer>&, const RefHolder<DAL_Texture>&) override { return false; }
    void CopyFramebufferToTexture(const RefHolder<DAL_Texture>&, std::int32_t, std::uint32_t, std::uint32_t) override {}
    void SetPrimitiveType(DAL_PrimitiveType) override {}
    // Draws and dispatches vanish without being counted, so this class cannot show that one was
    // issued.
    void Draw(std::uint32_t, std::uint32_t) override {}
    void DrawInstanced(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void DrawIndexed(std::uint32_t, std::uint32_t, std::int32_t) override {}
    void DrawIndexedInstanced(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void Dispatch(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void SetPassHint(std::uint32_t, std::uint32_t) override {}
    // No fence is ever made. Deleting and waiting ignore their argument, so passing this null back
    // to them is harmless, and a wait returns at once.
    Fence InsertFence() override { return nullptr; }
    void DeleteFence(Fence) override {}
    void WaitFence(Fence) override {}
};
