/*
 * Turns a shader's reflection into the parameter, attribute and block tables. FindRefusal tells
 * whether the registers fit Direct3D 11, and Fill then builds the tables in three passes: bound
 * resources, constant buffer variables, input attributes. The passes share the parameter list,
 * which the second one searches for names the first has taken. The free functions above them
 * translate reflection types into engine parameter types.
 */
#include "dal/Device_DX11/DAL_DX11_ShaderTables.h"

#include "dal/DAL_FindByName.h"
#include "platform/D3D11Descriptions.h"
#include "platform/D3D11StageBindings.h"
#include "platform/SpirvReflection.h"

#include <algorithm>
#include <cstdio>

namespace
{
using Reflection = SpirvReflection;

// Array and multisampled textures share the type of their plain form, so the record does not tell
// them apart.
DAL_ParameterType TextureType(Reflection::Dimension dimension)
{
    switch (dimension)
    {
    case Reflection::Dimension::Texture1D:
    case Reflection::Dimension::Texture1DArray:
        return DAL_PARAM_TEXTURE1D;
    case Reflection::Dimension::Texture2D:
    case Reflection::Dimension::Texture2DArray:
    case Reflection::Dimension::Texture2DMS:
    case Reflection::Dimension::Texture2DMSArray:
        return DAL_PARAM_TEXTURE2D;
    case Reflection::Dimension::Texture3D:
        return DAL_PARAM_TEXTURE3D;
    case Reflection::Dimension::TextureCube:
    case Reflection::Dimension::TextureCubeArray:
        return DAL_PARAM_TEXTURECUBE;
    default:
        return DAL_PARAM_UNSUPPORTED;
    }
}

// The casts rely on the engine's enumeration: bool and int vectors follow their scalar in order of
// width, and float vectors have their column count as value. An int vector of 3 columns becomes
// DAL_PARAM_INT - 1 + 3, two past the scalar. Reordering the enumeration breaks this.
DAL_ParameterType ValueType(const Reflection::ValueType& type)
{
    using Base = Reflection::BaseType;
    const bool integer = type.baseType == Base::Int || type.baseType == Base::UInt;
    switch (type.typeClass)
    {
    case Reflection::TypeClass::Scalar:
        if (type.baseType == Base::Bool)
            return DAL_PARAM_BOOL;
        if (integer)
            return DAL_PARAM_INT;
        return type.baseType == Base::Float ? DAL_PARAM_FLOAT : DAL_PARAM_UNSUPPORTED;
    case Reflection::TypeClass::Vector:
        if (type.columns < 1 || type.columns > 4)
            return DAL_PARAM_UNSUPPORTED;
        if (type.baseType == Base::Bool)
            return static_cast<DAL_ParameterType>(DAL_PARAM_BOOL - 1 + type.columns);
        if (integer)
            return static_cast<DAL_ParameterType>(DAL_PARAM_INT - 1 + type.columns);
        return type.baseType == Base::Float ? static_cast<DAL_ParameterType>(type.columns) : DAL_PARAM_UNSUPPORTED;
    // Only a 4x4 float matrix has an engine type; other shapes still get a record, marked
    // unsupported.
    case Reflection::TypeClass::Matrix:
        return type.baseType == Base::Float && type.rows == 4 && type.columns == 4 ? DAL_PARAM_MATRIX4X4
                                                                                  : DAL_PARAM_UNSUPPORTED;
    default:
        return DAL_PARAM_UNSUPPORTED;
    }
}

DAL_ParameterType InputType(const Reflection::InputParameter& input)
{
    const bool integer = input.componentType == Reflection::ComponentType::UInt32 ||
                         input.componentType == Reflection::ComponentType::SInt32;
    if (!integer && input.componentType != Reflection::ComponentType::Float32)
        return DAL_PARAM_UNSUPPORTED;
    // The mask has one bit per component, so 3 is xy, 7 is xyz and 15 is xyzw. Any other mask,
    // such as 1 for x alone, is taken as a scalar.
    switch (input.mask)
    {
    case 3:
        return integer ? DAL_PARAM_INT2 : DAL_PARAM_FLOAT2;
    case 7:
        return integer ? DAL_PARAM_INT3 : DAL_PARAM_FLOAT3;
    case 15:
        return integer ? DAL_PARAM_INT4 : DAL_PARAM_FLOAT4;
    default:
        return integer ? DAL_PARAM_INT : DAL_PARAM_FLOAT;
    }
}

// How one kind of resource is named in a message, the letter of its registers, and how many of
// them there are.
struct RegisterKind
{
    const char* what;
    char letter;
    std::uint32_t registers;
};

RegisterKind KindOf(Reflection::ResourceType type)
{
    using Bindings = d3d11::StageBindings;
    switch (type)
    {
    case Reflection::ResourceType::ConstantBuffer:
        return {"constant buffer", 'b', d3d11::kConstantBufferRegisters};
    case Reflection::ResourceType::Sampler:
        return {"sampler", 's', Bindings::kSamplerSlots};
    case Reflection::ResourceType::ReadWriteTyped:
    case Reflection::ResourceType::ReadWriteStructured:
    case Reflection::ResourceType::ReadWriteByteAddress:
        return {"read-write resource", 'u', Bindings::kUnorderedAccessSlots};
    // Textures, structured buffers and byte address buffers all share the t registers.
    default:
        return {"resource", 't', Bindings::kResourceSlots};
    }
}

bool IsBufferType(DAL_ParameterType type)
{
    return type == DAL_PARAM_STRUCTURED_BUFFER || type == DAL_PARAM_RW_BUFFER ||
           type == DAL_PARAM_BYTE_ADDRESS_BUFFER || type == DAL_PARAM_RW_BYTE_ADDRESS_BUFFER;
}
} // namespace

const DAL_ShaderParameter* DAL_DX11_ShaderTables::FindParameter(const char* name) const
{
    return DAL_FindByName(parameters, name);
}

const DAL_ShaderParameter* DAL_DX11_ShaderTables::FindAttribute(const char* name) const
{
    return DAL_FindByName(attributes, name);
}

// Stops at the first resource that does not fit. With 14 constant buffer registers, one at b14 is
// refused with the text "binds b0 to b13", while b13 passes.
std::string DAL_DX11_ShaderTables::FindRefusal(const SpirvReflection& reflection)
{
    for (const Reflection::BoundResource& resource : reflection.resources)
    {
        const RegisterKind kind = KindOf(resource.type);
        if (resource.bindPoint < kind.registers)
            continue;
        // The name is cut to 80 characters so that the register and the permitted range after it
        // still fit in the buffer.
        char text[256];
        std::snprintf(text, sizeof(text), "%s \"%.80s\" at register %c%u is refused: Direct3D 11 binds %c0 to %c%u",
                      kind.what, resource.name.c_str(), kind.letter, static_cast<unsigned>(resource.bindPoint),
                      kind.letter, kind.letter, static_cast<unsigned>(kind.registers - 1));
        return text;
    }
    return {};
}

// Appends to the parameter and attribute lists and resets only blockCount, so it expects freshly
// made tables. Resources must go in before variables, since the later pass looks them up by name.
void DAL_DX11_ShaderTables::Fill(const SpirvReflection& reflection, bool compute)
{
    blockCount = 0;
    Block& first = blocks[0];
    const auto addSlotted = [&](const Reflection::BoundResource& resource, DAL_ParameterType type,
                                std::uint32_t& slots) {
        if (FindParameter(resource.name.c_str()) == nullptr)
        {
            DAL_ShaderParameter record;
            record.name.AssignCString(resource.name.c_str());
            record.offset = resource.bindPoint;
            record.type = type;
            parameters.push_back(std::move(record));
        }
        // The count is the highest register plus one, not the number of resources: textures at t0
        // and t3 give 4 slots. It is raised even when the name already has a record, because a
        // repeated name may sit at a higher register.
        slots = std::max(slots, resource.bindPoint + 1);
    };
    for (const Reflection::BoundResource& resource : reflection.resources)
    {
        switch (resource.type)
        {
        case Reflection::ResourceType::ConstantBuffer:
            if (blockCount < kMaxBlocks)
                blocks[blockCount++].bindPoint = resource.bindPoint;
            break;
        case Reflection::ResourceType::Texture:
            addSlotted(resource, TextureType(resource.dimension), first.textureSlots);
            break;
        case Reflection::ResourceType::Sampler:
            addSlotted(resource, DAL_PARAM_SAMPLER, first.samplerSlots);
            break;
        case Reflection::ResourceType::Structured:
            addSlotted(resource, DAL_PARAM_STRUCTURED_BUFFER, first.textureSlots);
            break;
        case Reflection::ResourceType::ByteAddress:
            addSlotted(resource, DAL_PARAM_BYTE_ADDRESS_BUFFER, first.textureSlots);
            break;
        case Reflection::ResourceType::ReadWriteTyped:
        case Reflection::ResourceType::ReadWriteStructured:
            if (compute)
                addSlotted(resource, DAL_PARAM_RW_BUFFER, first.unorderedAccessSlots);
            break;
        case Reflection::ResourceType::ReadWriteByteAddress:
            if (compute)
                addSlotted(resource, DAL_PARAM_RW_BYTE_ADDRESS_BUFFER, first.unorderedAccessSlots);
            break;
        }
    }
    // There is always at least one block, since block 0 carries the slot counts even for a shader
    // without constants.
    if (blockCount == 0)
    {
        blocks[0].bindPoint = 0;
        blockCount = 1;
    }
    // Sizes go to blocks by list position, while bind points were handed out in resource order
    // above. The two agree only when both lists name the constant buffers in the same order, with
    // no other entry in between.
    const std::size_t buffers = std::min<std::size_t>(reflection.constantBuffers.size(), kMaxBlocks);
    for (std::size_t i = 0; i < buffers; ++i)
    {
        const Reflection::ConstantBuffer& buffer = reflection.constantBuffers[i];
        if (buffer.variables.empty())
            continue;
        // An entry that shares its name with a buffer parameter describes that buffer's contents,
        // not a constant block, so its size and variables are left out.
        const DAL_ShaderParameter* twin = FindParameter(buffer.name.c_str());
        if (twin != nullptr && IsBufferType(twin->type))
            continue;
        // Clamped, because the reflected size is compared in 64 bits and the block keeps 32.
        blocks[i].size = static_cast<std::uint32_t>(std::min<std::uint64_t>(buffer.size, UINT32_MAX));
        if (buffer.size == 0)
            continue;
        for (const Reflection::Variable& variable : buffer.variables)
        {
            // The first holder of a name keeps it, whether a resource or a variable of an earlier
            // block, so a lookup by name has one answer.
            if (FindParameter(variable.name.c_str()) != nullptr)
                continue;
            DAL_ShaderParameter record;
            record.name.AssignCString(variable.name.c_str());
            record.block = static_cast<std::int32_t>(i);
            record.size = variable.size;
            record.offset = variable.startOffset;
            record.type = ValueType(variable.type);
            // Reflection gives 0 elements for a variable that is not an array, which counts as one
            // here.
            record.count = variable.type.elements != 0 ? variable.type.elements : 1;
            parameters.push_back(std::move(record));
        }
    }
    for (std::size_t i = 0; i < reflection.inputs.size(); ++i)
    {
        const Reflection::InputParameter& input = reflection.inputs[i];
        DAL_ShaderParameter record;
        char name[32];
        // Attributes are named by their position in the input list, the first being INAttr_00; the
        // shader's own name for the input is kept in the semantic.
        std::snprintf(name, sizeof(name), "INAttr_%02i", static_cast<int>(i));
        record.name.AssignCString(name);
        record.semantic.AssignCString(input.semanticName.c_str());
        // An attribute belongs to no block, hence -1, and its offset field holds the semantic
        // index rather than a byte position.
        record.block = -1;
        record.offset = input.semanticIndex;
        record.type = InputType(input);
        attributes.push_back(std::move(record));
    }
}
