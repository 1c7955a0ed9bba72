#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"

#include "core/HashId.h"
#include "core/Stream.h"
#include "dal/DAL_OpenFile.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "platform/D3D11Descriptions.h"
#include "platform/SpirvReflection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace
{
constexpr std::uint32_t kSpirvMagic = 0x07230203;

// Include names come from shader text: backslashes become slashes and a
// name that climbs out of the root with ".." is refused.
std::optional<std::string> ReadInclude(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t first = path.find_first_not_of('/');
    path = first == std::string::npos ? std::string() : path.substr(first);
    if (path.empty() || path == ".." || path.rfind("../", 0) == 0 || path.find("/../") != std::string::npos ||
        (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0))
        return std::nullopt;
    const std::unique_ptr<Stream> stream = DAL_OpenFile(path.c_str(), 0);
    if (stream == nullptr)
        return std::nullopt;
    const std::uint64_t size = stream->Size();
    if (size > std::uint64_t{1} << 24)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size != 0 && stream->Read(text.data(), static_cast<std::uint32_t>(size)) != size)
        return std::nullopt;
    return text;
}

const char* StageName(HlslCompiler::Stage stage)
{
    switch (stage)
    {
    case HlslCompiler::Stage::Vertex:
        return "vertex";
    case HlslCompiler::Stage::Pixel:
        return "pixel";
    case HlslCompiler::Stage::Geometry:
        return "geometry";
    case HlslCompiler::Stage::Compute:
        return "compute";
    }
    return "";
}
} // namespace

namespace
{
const char* ShaderTargetOf(HlslCompiler::Stage stage, bool features11)
{
    switch (stage)
    {
    case HlslCompiler::Stage::Vertex:
        return "vs_4_0";
    case HlslCompiler::Stage::Pixel:
        return "ps_4_0";
    case HlslCompiler::Stage::Geometry:
        return "gs_4_0";
    case HlslCompiler::Stage::Compute:
        return features11 ? "cs_5_0" : "cs_4_0";
    }
    return "";
}
} // namespace

void DAL_DX11_ShaderCode::Compile(const char* source, bool features11)
{
    if (source == nullptr)
        return;
    target_ = ShaderTargetOf(stage_, features11);
    std::vector<HlslCompiler::Macro> macros{{"DAL_DX11", "1"}};
    if (features11)
        macros.push_back({"DAL_FEATURES_11_0", "1"});
    HlslCompiler::Result result = HlslCompiler::Compile(source, stage_, macros, ReadInclude);
    log_.AssignCString(result.log.c_str());
    if (result.code.empty())
    {
        std::fprintf(stderr, "The %s shader does not compile:\n%s\n", StageName(stage_), result.log.c_str());
        return;
    }
    Build(std::move(result.code));
    // Shader model 4 compute writes through one view, at u0.
    if (valid_ && std::strcmp(target_, "cs_4_0") == 0 && tables_.blocks[0].unorderedAccessSlots > 1)
    {
        valid_ = false;
        log_.AssignCString("cs_4_0: a compute shader of shader model 4 writes through one unordered-access view, "
                           "bound at u0");
        std::fprintf(stderr, "The compute shader does not compile:\n%s\n", log_.CStr());
    }
}

void DAL_DX11_ShaderCode::Load(const void* bytes, std::uint32_t size)
{
    std::uint32_t magic = 0;
    if (bytes != nullptr && size >= sizeof(magic))
        std::memcpy(&magic, bytes, sizeof(magic));
    if (magic != kSpirvMagic || size % sizeof(std::uint32_t) != 0)
    {
        std::fprintf(stderr, "The %s shader's bytecode is not a SPIR-V module; Direct3D bytecode cannot run here\n",
                     StageName(stage_));
        return;
    }
    std::vector<std::uint32_t> code(size / sizeof(std::uint32_t));
    std::memcpy(code.data(), bytes, size);
    Build(std::move(code));
}

void DAL_DX11_ShaderCode::Build(std::vector<std::uint32_t> code)
{
    SpirvReflection reflection;
    if (!SpirvReflection::Reflect(code.data(), code.size(), reflection))
    {
        std::fprintf(stderr, "The %s shader's SPIR-V module cannot be read\n", StageName(stage_));
        return;
    }
    // Each block is kept and uploaded whole on every change: one larger than
    // the device takes would cost its size in memory and copies for nothing.
    for (const SpirvReflection::ConstantBuffer& buffer : reflection.constantBuffers)
    {
        if (buffer.size > d3d11::kMaxConstantBufferBytes)
        {
            std::fprintf(stderr,
                         "The %s shader's constant buffer \"%s\" of %llu bytes is refused: Direct3D 11 takes at most "
                         "%u\n",
                         StageName(stage_), buffer.name.c_str(), static_cast<unsigned long long>(buffer.size),
                         d3d11::kMaxConstantBufferBytes);
            return;
        }
    }
    const std::string refusal = DAL_DX11_ShaderTables::FindRefusal(reflection);
    if (!refusal.empty())
    {
        log_.AssignCString(refusal.c_str());
        std::fprintf(stderr, "The %s shader's %s\n", StageName(stage_), refusal.c_str());
        return;
    }
    code_ = std::move(code);
    valid_ = true;
    tables_.Fill(reflection, stage_ == HlslCompiler::Stage::Compute);
    if (stage_ == HlslCompiler::Stage::Vertex)
        MakeInputSignature();
}

// Semantic, index and type of every input, which is what a layout must
// match.
void DAL_DX11_ShaderCode::MakeInputSignature()
{
    for (const DAL_ShaderParameter& attribute : tables_.attributes)
    {
        const char* semantic = attribute.semantic.CStr();
        signature_.insert(signature_.end(), semantic, semantic + attribute.semantic.Length() + 1);
        const std::uint32_t fields[] = {attribute.offset, static_cast<std::uint32_t>(attribute.type)};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fields);
        signature_.insert(signature_.end(), bytes, bytes + sizeof(fields));
    }
    signatureId_ = HashIdBuffer(signature_.data(), signature_.size());
}

DAL_Shader::BlockHolder* DAL_DX11_ShaderCode::CreateConstantBlock(DAL_DX11_Device& device, DAL_Shader& shader,
                                                                  DAL_Shader::BlockHolder* out, std::uint32_t index)
{
    if (index >= tables_.blockCount || tables_.blocks[index].bindPoint == DAL_DX11_ShaderTables::kNoBindPoint)
    {
        out->Release();
        return out;
    }
    const DAL_DX11_ShaderTables::Block& table = tables_.blocks[index];
    DAL_DX11_ConstantBuffer::Layout layout;
    layout.index = index;
    layout.bindPoint = table.bindPoint;
    layout.size = table.size;
    layout.textureSlots = table.textureSlots;
    layout.unorderedAccessSlots = stage_ == HlslCompiler::Stage::Compute ? table.unorderedAccessSlots : 0;
    layout.samplerSlots = table.samplerSlots;
    auto* block = new DAL_DX11_ConstantBuffer(device, shader, *this, layout);
    {
        const std::lock_guard<std::mutex> guard(blocksLock_);
        blocks_.push_back(block);
    }
    out->Reset(block);
    return out;
}

void DAL_DX11_ShaderCode::ForgetBlock(DAL_DX11_ConstantBuffer* block)
{
    const std::lock_guard<std::mutex> guard(blocksLock_);
    const auto found = std::find(blocks_.begin(), blocks_.end(), block);
    if (found != blocks_.end())
        blocks_.erase(found);
}

std::size_t DAL_DX11_ShaderCode::GetBlockCount() const
{
    const std::lock_guard<std::mutex> guard(blocksLock_);
    return blocks_.size();
}
