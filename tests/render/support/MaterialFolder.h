#pragma once

#include "dal/DAL_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialEffect.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "scene/MeshBuffer.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Material effect documents for the Direct3D 11 stand-in: every technique
// named gets passes that draw with a trivial shader pair.
namespace MaterialXml
{
inline const std::string& ShaderStages()
{
    static const std::string stages =
        EffectXml::HlslStage("VertexShader",
                             "cbuffer Item : register(b0) { float4x4 "
                             "IN_WorldMatrix; float4 IN_ShellCtrl; };\n"
                             "float4 main(float4 p : POSITION) : SV_Position\n"
                             "{ return mul(p, IN_WorldMatrix) + IN_ShellCtrl; }",
                             HlslCompiler::Stage::Vertex) +
        EffectXml::HlslStage("PixelShader", "float4 main() : SV_Target { return float4(1, 1, 1, 1); }",
                             HlslCompiler::Stage::Pixel);
    return stages;
}

// A technique of that many passes, named p0, p1, ...
inline std::string Technique(const std::string& name, int passes = 1, const std::string& depthState = {})
{
    std::string text = "<Technique Name=\"" + name + "\" PassesCount=\"" + std::to_string(passes) + "\">";
    for (int pass = 0; pass < passes; ++pass)
        text += EffectXml::Pass("p" + std::to_string(pass), ShaderStages() + depthState);
    return text + "</Technique>";
}

inline std::string IntParameter(const std::string& name, std::int32_t value)
{
    return EffectXml::Parameter(name, 6, 4, EffectXml::Base64(&value, sizeof value));
}

inline std::string BoolParameter(const std::string& name, bool value)
{
    const std::int32_t word = value ? 1 : 0;
    return EffectXml::Parameter(name, 10, 4, EffectXml::Base64(&word, sizeof word));
}

// The engine parameters the draw loop fills.
inline std::string DrawParameters()
{
    return EffectXml::Parameter("IN_WorldMatrix", 5, 64) + EffectXml::Parameter("IN_ShellCtrl", 4, 16) +
           EffectXml::Parameter("IN_WorldMatrixInstanced", 5, 1024, {}, "DALArray=\"16\"") +
           EffectXml::Parameter("IN_DefaultLightColor", 4, 16, EffectXml::Float4Raw(1, 1, 1, 1)) +
           EffectXml::Parameter("IN_DefaultLightAmbient", 4, 16, EffectXml::Float4Raw(1, 1, 1, 1)) +
           EffectXml::Parameter("IN_PVL_Diffuse", 4, 64, {}, "DALArray=\"4\"");
}
} // namespace MaterialXml

// The effect folder with the material manager, an owned immediate command
// buffer and render items of the test's own. The manager goes with every
// effect when the test ends.
class MaterialFolder : public EffectFolder
{
protected:
    void SetUp() override
    {
        EffectFolder::SetUp();
        device_->GetImmediateCommandbuffer(&commands_);
        ASSERT_TRUE(commands_ && commands_->Acquire());
        // Draws are logged into a bound target only.
        commands_->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
    }

    void TearDown() override
    {
        MaterialManager::Destroy();
        meshes_.clear();
        commands_->EndFramebuffer();
        commands_->Unacquire();
        commands_.Release();
        EffectFolder::TearDown();
    }

    DAL_DX11_CommandLog& Log() { return static_cast<DAL_DX11_Device&>(*device_).GetCommandLog(); }

    // Kind and instance count of each draw since the last take.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> TakeDraws()
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> draws;
        for (const DAL_DX11_CommandLog::Work& work : Log().GetWork())
            draws.emplace_back(work.count, work.kind == DAL_DX11_CommandLog::Kind::DrawInstanced ? work.instances : 1);
        Log().Clear();
        return draws;
    }

    // A mesh of that many vertices (no indices); draws log the count.
    MeshBuffer* Mesh(std::int32_t vertices)
    {
        auto mesh = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(*device_, vertices, 0, FVF_NORMAL | FVF_TEXCOORD0, 1, 0,
                                                                RefHolder<DAL_VertexDeclaration>(), 0));
        void* data = mesh->LockVertices(true);
        std::memset(data, 0, static_cast<std::size_t>(mesh->GetStride()) * static_cast<std::size_t>(vertices));
        mesh->UnlockVertices(vertices);
        meshes_.push_back(mesh);
        return mesh.Get();
    }

    // An item of the main view in layer 4.
    RenderItem* Item(const MeshBuffer* mesh, std::uint32_t flags = RenderItem::kMainView | 0x2000000)
    {
        RenderItem& item = items_.emplace_back();
        item.flags = flags;
        item.viewMask = flags;
        item.geometry = mesh;
        item.layer = 4;
        item.world.rows[0].x = item.world.rows[1].y = item.world.rows[2].z = item.world.rows[3].w = 1.0f;
        return &item;
    }

    RefHolder<MaterialBinding> Bind(const char* effect, std::int32_t shells = 1, float spacing = 0.0f)
    {
        MaterialDesc desc(effect, shells, spacing);
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, false);
    }

    RefHolder<DAL_Commandbuffer> commands_;
    std::vector<RefHolder<MeshBuffer>> meshes_;
    std::deque<RenderItem> items_;
};
