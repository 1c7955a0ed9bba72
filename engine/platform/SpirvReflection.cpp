/*
 * Turns a SPIR-V module into tables of bound resources, constant buffers and stage inputs. Reflect
 * checks the words with SPIRV-Tools, parses them with SPIRV-Cross and lets a Reader fill a fresh
 * result, which reaches the caller only when the whole read succeeded. The Reader lists the
 * module's resources kind by kind, orders them by binding and works out sizes from offsets and
 * strides. The SPIRV-Cross handles it uses belong to one context, so a Reader must not outlive the
 * context that Reflect holds.
 */
#include "platform/SpirvReflection.h"

#include <spirv-tools/libspirv.h>
#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace
{
constexpr std::uint32_t kSpirvMagic = 0x07230203;
// Constant buffer sizes are rounded up to this, and it stands in as the stride where a stride
// query writes nothing.
constexpr std::uint32_t kRegisterBytes = 16;

using Resource = SpirvReflection::BoundResource;
using ResourceType = SpirvReflection::ResourceType;
using Dimension = SpirvReflection::Dimension;

// The reflection expects a valid module and does not check one itself.
bool IsValidModule(const std::uint32_t* words, std::size_t count)
{
    // The module is judged by the rules of Vulkan 1.0, so one that needs a later environment
    // counts as invalid.
    const spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    if (context == nullptr)
        return false;
    spv_diagnostic diagnostic = nullptr;
    const bool valid = spvValidateBinary(context, words, count, &diagnostic) == SPV_SUCCESS;
    // The diagnostic may still be null here, which the call accepts; its text is not used.
    spvDiagnosticDestroy(diagnostic);
    spvContextDestroy(context);
    return valid;
}

// Lets a unique_ptr free the context on each way out of Reflect. The parsed module, the compiler
// and the resource lists go with it.
struct ContextDeleter
{
    void operator()(spvc_context_s* context) const { spvc_context_destroy(context); }
};

// Types without a counterpart here, such as 16-bit and 64-bit numbers, become Other.
SpirvReflection::BaseType ToBaseType(spvc_basetype type)
{
    switch (type)
    {
    case SPVC_BASETYPE_BOOLEAN:
        return SpirvReflection::BaseType::Bool;
    case SPVC_BASETYPE_INT32:
        return SpirvReflection::BaseType::Int;
    case SPVC_BASETYPE_UINT32:
        return SpirvReflection::BaseType::UInt;
    case SPVC_BASETYPE_FP32:
        return SpirvReflection::BaseType::Float;
    default:
        return SpirvReflection::BaseType::Other;
    }
}

// A variable's size past 32 bits stays past every bound instead of wrapping
// to a small one.
std::uint32_t Saturated(std::uint64_t size)
{
    // A size of 2^32 + 16 gives UINT32_MAX, where a plain cast would give 16.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

// Reads one module through a compiler handle it does not own. Read is the entry point and the
// private methods serve it.
class Reader
{
public:
    explicit Reader(spvc_compiler compiler) : compiler_(compiler) {}

    bool Read(SpirvReflection& out)
    {
        spvc_resources resources = nullptr;
        if (spvc_compiler_create_shader_resources(compiler_, &resources) != SPVC_SUCCESS)
            return false;
        std::vector<Resource> samplers = Bound(resources, SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS);
        std::vector<Resource> readOnly = Bound(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE);
        std::vector<Resource> readWrite = Bound(resources, SPVC_RESOURCE_TYPE_STORAGE_IMAGE);
        std::vector<Resource> buffers;
        // Storage buffers join the image lists before the sort, so that textures and read-only
        // buffers end up in one order by binding. The separate list keeps the same entries in the
        // order the module lists them.
        AddStorageBuffers(resources, readOnly, readWrite, buffers);
        std::vector<SpirvReflection::ConstantBuffer> blocks;
        // Blocks and constants come back already sorted as pairs. The stable sort below leaves the
        // constants as they are, so entry i of one still belongs to entry i of the other.
        std::vector<Resource> constants = ConstantBuffers(resources, blocks);
        for (std::vector<Resource>* kind : {&samplers, &readOnly, &readWrite, &constants})
        {
            // Entries with equal bindings keep their order, so a texture stays ahead of a storage
            // buffer with the same number.
            std::stable_sort(kind->begin(), kind->end(),
                             [](const Resource& a, const Resource& b) { return a.bindPoint < b.bindPoint; });
            out.resources.insert(out.resources.end(), kind->begin(), kind->end());
        }
        out.constantBuffers = std::move(blocks);
        // These follow the real constant buffers and carry size 0 and no variables, just the name.
        for (const Resource& buffer : buffers)
            out.constantBuffers.push_back({buffer.name, 0, {}});
        return ReadInputs(resources, out.inputs);
    }

private:
    // Serves samplers, sampled images and storage images. Typed buffers arrive here as images too
    // and are told apart by their Buffer dimension; a sampler's dimension stays Unknown.
    std::vector<Resource> Bound(spvc_resources resources, spvc_resource_type kind) const
    {
        std::vector<Resource> bound;
        for (const spvc_reflected_resource& resource : List(resources, kind))
        {
            Resource entry;
            entry.name = VariableName(resource);
            entry.bindPoint = Binding(resource.id);
            const spvc_type type = spvc_compiler_get_type_handle(compiler_, resource.type_id);
            if (kind == SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS)
            {
                entry.type = ResourceType::Sampler;
            }
            else
            {
                entry.type = kind == SPVC_RESOURCE_TYPE_STORAGE_IMAGE ? ResourceType::ReadWriteTyped
                                                                      : ResourceType::Texture;
                entry.dimension = ImageDimension(type);
            }
            bound.push_back(entry);
        }
        return bound;
    }

    // Structured and byte-address buffers; a byte-address buffer holds bare
    // 32-bit words, which a structured buffer of uint looks like too.
    void AddStorageBuffers(spvc_resources resources, std::vector<Resource>& readOnly,
                           std::vector<Resource>& readWrite, std::vector<Resource>& all) const
    {
        for (const spvc_reflected_resource& resource : List(resources, SPVC_RESOURCE_TYPE_STORAGE_BUFFER))
        {
            const spvc_type block = spvc_compiler_get_type_handle(compiler_, resource.base_type_id);
            // The steps below look at member 0, which an empty block does not have.
            if (spvc_type_get_num_member_types(block) == 0)
                continue;
            // Read-only access is marked on the block's member, not on the variable, so member 0
            // is asked. Without the mark the buffer counts as writable.
            const bool writable =
                !spvc_compiler_has_member_decoration(compiler_, resource.base_type_id, 0, SpvDecorationNonWritable);
            // The handle of an array type answers with its element's base type and shape. An array
            // of uint therefore counts as words, while one of uint2 has vector size 2 and is
            // reported as structured.
            const spvc_type data = spvc_compiler_get_type_handle(compiler_, spvc_type_get_member_type(block, 0));
            const bool words = spvc_type_get_basetype(data) == SPVC_BASETYPE_UINT32 &&
                               spvc_type_get_vector_size(data) == 1 && spvc_type_get_columns(data) == 1;
            Resource entry;
            entry.name = VariableName(resource);
            entry.bindPoint = Binding(resource.id);
            entry.dimension = Dimension::Buffer;
            if (writable)
                entry.type = words ? ResourceType::ReadWriteByteAddress : ResourceType::ReadWriteStructured;
            else
                entry.type = words ? ResourceType::ByteAddress : ResourceType::Structured;
            (writable ? readWrite : readOnly).push_back(entry);
            all.push_back(entry);
        }
    }

    std::vector<Resource> ConstantBuffers(spvc_resources resources,
                                          std::vector<SpirvReflection::ConstantBuffer>& blocks) const
    {
        // Holds a resource and its block together during the sort; sorting the two lists apart
        // could pair a binding with the wrong variables.
        struct Found
        {
            Resource resource;
            SpirvReflection::ConstantBuffer block;
        };
        std::vector<Found> found;
        for (const spvc_reflected_resource& resource : List(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER))
        {
            Found entry;
            // The block of loose uniforms goes by the platform's name.
            entry.resource.name = std::string(resource.name) == "$Global" ? "$Globals" : resource.name;
            entry.resource.type = ResourceType::ConstantBuffer;
            entry.resource.bindPoint = Binding(resource.id);
            // The block gets the name chosen above, so that both tables can be matched by name.
            entry.block = ReadBlock(resource, entry.resource.name);
            found.push_back(std::move(entry));
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& a, const Found& b) { return a.resource.bindPoint < b.resource.bindPoint; });
        std::vector<Resource> bound;
        for (Found& entry : found)
        {
            bound.push_back(entry.resource);
            blocks.push_back(std::move(entry.block));
        }
        return bound;
    }

    // Takes the name from the caller, as it may differ from the module's. The size is rounded up
    // to whole registers: 20 bytes become (20 + 15) / 16 * 16 = 32.
    SpirvReflection::ConstantBuffer ReadBlock(const spvc_reflected_resource& resource, const std::string& name) const
    {
        SpirvReflection::ConstantBuffer block;
        block.name = name;
        const spvc_type type = spvc_compiler_get_type_handle(compiler_, resource.base_type_id);
        // Whole registers, as the constant buffer is bound.
        block.size = (StructBytes(resource.base_type_id) + kRegisterBytes - 1) / kRegisterBytes * kRegisterBytes;
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned i = 0; i < members; ++i)
        {
            SpirvReflection::Variable variable;
            variable.name = spvc_compiler_get_member_name(compiler_, resource.base_type_id, i);
            // Offsets count in bytes from the start of the block; 0 stands if the query writes
            // nothing.
            unsigned offset = 0;
            spvc_compiler_type_struct_member_offset(compiler_, type, i, &offset);
            variable.startOffset = offset;
            const spvc_type memberType = spvc_compiler_get_type_handle(compiler_, spvc_type_get_member_type(type, i));
            // The type has to be known first, since MemberSize works from its rows, columns and
            // elements.
            variable.type = ValueTypeOf(memberType);
            variable.size = MemberSize(type, i, memberType, variable.type);
            block.variables.push_back(std::move(variable));
        }
        return block;
    }

    // Where the struct's last member ends. The library's own sum multiplies
    // an array's length by its stride in 32 bits, so that 2^28 registers
    // would count for 16 bytes.
    std::uint64_t StructBytes(spvc_type_id id) const
    {
        const spvc_type type = spvc_compiler_get_type_handle(compiler_, id);
        // The largest end is kept, not that of the last member, because members need not be
        // declared in the order of their offsets. A struct without members gives 0.
        std::uint64_t end = 0;
        const unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned i = 0; i < members; ++i)
        {
            unsigned offset = 0;
            spvc_compiler_type_struct_member_offset(compiler_, type, i, &offset);
            // The offset is widened before the addition, so the sum cannot wrap at 32 bits.
            end = std::max(end, std::uint64_t{offset} + MemberBytes(type, i));
        }
        return end;
    }

    // The bytes a member takes up in its block, counted in 64 bits. Arrays include the padding
    // after their last element, unlike in MemberSize: float[3] with stride 16 gives 48 here and 36
    // there. Calls StructBytes again for nested structs.
    std::uint64_t MemberBytes(spvc_type block, unsigned index) const
    {
        const spvc_type_id memberId = spvc_type_get_member_type(block, index);
        const spvc_type member = spvc_compiler_get_type_handle(compiler_, memberId);
        // Dimensions are listed from the innermost outwards, so the last is the outermost. For
        // float4 a[2][3] that is 2 with a stride of 48, giving 96 bytes. A length that is not
        // literal is reported as the id of a constant and must not be multiplied.
        const unsigned dimensions = spvc_type_get_num_array_dimensions(member);
        // The outermost dimension's stride covers the ones inside it.
        if (dimensions > 0 && spvc_type_array_dimension_is_literal(member, dimensions - 1))
        {
            unsigned stride = 0;
            spvc_compiler_type_struct_member_array_stride(compiler_, block, index, &stride);
            return std::uint64_t{spvc_type_get_array_dimension(member, dimensions - 1)} * stride;
        }
        // Going down by hand keeps arrays inside nested structs in 64 bits as well.
        if (dimensions == 0 && spvc_type_get_basetype(member) == SPVC_BASETYPE_STRUCT)
            return StructBytes(memberId);
        // What is left, such as scalars, vectors and matrices, is small enough for the library's
        // own figure.
        std::size_t declared = 0;
        spvc_compiler_get_declared_struct_member_size(compiler_, block, index, &declared);
        return declared;
    }

    static SpirvReflection::ValueType ValueTypeOf(spvc_type type)
    {
        SpirvReflection::ValueType value;
        if (spvc_type_get_num_array_dimensions(type) > 0)
            value.elements = spvc_type_get_array_dimension(type, 0);
        const spvc_basetype base = spvc_type_get_basetype(type);
        // A struct keeps Other as its class and base type, with rows and columns 0. MemberSize
        // relies on that class to take the declared size instead of computing one.
        if (base == SPVC_BASETYPE_STRUCT)
            return value;
        value.baseType = ToBaseType(base);
        // A matrix's columns here are its rows in the source.
        const unsigned columns = spvc_type_get_columns(type);
        const unsigned vectorSize = spvc_type_get_vector_size(type);
        if (columns > 1)
        {
            value.typeClass = SpirvReflection::TypeClass::Matrix;
            value.rows = columns;
            value.columns = vectorSize;
        }
        else
        {
            value.typeClass = vectorSize > 1 ? SpirvReflection::TypeClass::Vector : SpirvReflection::TypeClass::Scalar;
            value.rows = 1;
            value.columns = vectorSize;
        }
        return value;
    }

    // Counts up to the last byte in use: first one element, then the strides of the elements
    // before the last one. Structs take the library's declared size.
    std::uint32_t MemberSize(spvc_type block, unsigned index, spvc_type memberType,
                             const SpirvReflection::ValueType& value) const
    {
        std::size_t declared = 0;
        spvc_compiler_get_declared_struct_member_size(compiler_, block, index, &declared);
        if (value.typeClass == SpirvReflection::TypeClass::Other)
            return Saturated(declared);
        // One row at 4 bytes per component; for scalars and vectors this is the whole element.
        std::uint64_t element = std::uint64_t{value.columns} * 4;
        if (value.typeClass == SpirvReflection::TypeClass::Matrix)
        {
            unsigned matrixStride = kRegisterBytes;
            spvc_compiler_type_struct_member_matrix_stride(compiler_, block, index, &matrixStride);
            // Only the last row goes without padding. With a stride of 16, 4 rows of 3 columns
            // take 12 + 3 * 16 = 60 bytes. Rows are at least 2 here, so the subtraction cannot
            // wrap.
            element += std::uint64_t{value.rows - 1} * matrixStride;
        }
        // A length of 0 must stop here, or elements - 1 below would wrap to a huge count.
        if (spvc_type_get_num_array_dimensions(memberType) == 0 || value.elements == 0)
            return Saturated(element);
        unsigned arrayStride = kRegisterBytes;
        spvc_compiler_type_struct_member_array_stride(compiler_, block, index, &arrayStride);
        // For float[3] with a stride of 16 this is 2 * 16 + 4 = 36. The product is formed in 64
        // bits and cut to the field's range at the end.
        return Saturated(std::uint64_t{value.elements - 1} * arrayStride + element);
    }

    // Collects the stage inputs with their locations, then drops the locations once they have set
    // the order. No inputs is a valid outcome, and the result is true then too.
    bool ReadInputs(spvc_resources resources, std::vector<SpirvReflection::InputParameter>& inputs) const
    {
        struct Located
        {
            std::uint32_t location;
            SpirvReflection::InputParameter parameter;
        };
        std::vector<Located> located;
        // Built-in inputs such as the vertex index are not in this list.
        for (const spvc_reflected_resource& resource : List(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT))
        {
            SpirvReflection::InputParameter parameter;
            // An input without a semantic string ends up with an empty name and index 0.
            const char* semantic = spvc_compiler_get_decoration_string(compiler_, resource.id, SpvDecorationUserSemantic);
            SplitSemantic(semantic != nullptr ? semantic : "", parameter);
            const spvc_type type = spvc_compiler_get_type_handle(compiler_, resource.type_id);
            switch (spvc_type_get_basetype(type))
            {
            case SPVC_BASETYPE_UINT32:
                parameter.componentType = SpirvReflection::ComponentType::UInt32;
                break;
            case SPVC_BASETYPE_INT32:
                parameter.componentType = SpirvReflection::ComponentType::SInt32;
                break;
            case SPVC_BASETYPE_FP32:
                parameter.componentType = SpirvReflection::ComponentType::Float32;
                break;
            default:
                break;
            }
            // The cap keeps the mask within four bits: a float3 gives (1 << 3) - 1 = 7.
            const unsigned components = std::min(spvc_type_get_vector_size(type), 4u);
            parameter.mask = (1u << components) - 1;
            // A missing location reads as 0; the stable sort keeps such inputs in listed order.
            located.push_back({spvc_compiler_get_decoration(compiler_, resource.id, SpvDecorationLocation), parameter});
        }
        std::stable_sort(located.begin(), located.end(),
                         [](const Located& a, const Located& b) { return a.location < b.location; });
        for (const Located& entry : located)
            inputs.push_back(entry.parameter);
        return true;
    }

    // "TEXCOORD1" is semantic TEXCOORD with index 1.
    static void SplitSemantic(const std::string& semantic, SpirvReflection::InputParameter& parameter)
    {
        // Walks back from the end to the first of the trailing digits, so digits inside the name
        // are left alone. The cast is needed because isdigit is undefined for negative char
        // values.
        std::size_t digits = semantic.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])) != 0)
            --digits;
        const std::string index = semantic.substr(digits);
        // More digits than an index has stay part of the name.
        if (index.empty() || index.size() > 9)
        {
            parameter.semanticName = semantic;
            return;
        }
        parameter.semanticName = semantic.substr(0, digits);
        parameter.semanticIndex = static_cast<std::uint32_t>(std::stoul(index));
    }

    // Copies the entries, but their name pointers still refer to memory of the context. A failed
    // query looks like an empty list.
    std::vector<spvc_reflected_resource> List(spvc_resources resources, spvc_resource_type kind) const
    {
        const spvc_reflected_resource* list = nullptr;
        std::size_t count = 0;
        if (spvc_resources_get_resource_list_for_type(resources, kind, &list, &count) != SPVC_SUCCESS)
            return {};
        return {list, list + count};
    }

    // Buffers of one element type share their block type: the variable
    // names each; constant buffers are named by their block.
    std::string VariableName(const spvc_reflected_resource& resource) const
    {
        // An unnamed variable falls back on the name the resource list gives.
        const char* name = spvc_compiler_get_name(compiler_, resource.id);
        return name != nullptr && *name != 0 ? name : resource.name;
    }

    // A variable without a binding reads as 0, the same as one bound to 0.
    std::uint32_t Binding(spvc_variable_id id) const
    {
        return spvc_compiler_get_decoration(compiler_, id, SpvDecorationBinding);
    }

    // Multisampling is looked at for 2D images alone, and 3D images have no array form. Dimensions
    // not listed, such as subpass inputs, become Unknown.
    static Dimension ImageDimension(spvc_type type)
    {
        const bool arrayed = spvc_type_get_image_arrayed(type) != 0;
        switch (spvc_type_get_image_dimension(type))
        {
        case SpvDim1D:
            return arrayed ? Dimension::Texture1DArray : Dimension::Texture1D;
        case SpvDim2D:
            if (spvc_type_get_image_multisampled(type) != 0)
                return arrayed ? Dimension::Texture2DMSArray : Dimension::Texture2DMS;
            return arrayed ? Dimension::Texture2DArray : Dimension::Texture2D;
        case SpvDim3D:
            return Dimension::Texture3D;
        case SpvDimCube:
            return arrayed ? Dimension::TextureCubeArray : Dimension::TextureCube;
        case SpvDimBuffer:
            return Dimension::Buffer;
        default:
            return Dimension::Unknown;
        }
    }

    spvc_compiler compiler_;
};
} // namespace

bool SpirvReflection::Reflect(const std::uint32_t* words, std::size_t count, SpirvReflection& out)
{
    // Emptied first, so that each early return below leaves the caller with empty tables.
    out = SpirvReflection{};
    // The order matters: the pointer and the length are checked before the first word is read.
    // Five words are the length of a SPIR-V header. A module in the other byte order fails the
    // comparison with the magic number.
    if (words == nullptr || count < 5 || words[0] != kSpirvMagic || !IsValidModule(words, count))
        return false;
    spvc_context raw = nullptr;
    if (spvc_context_create(&raw) != SPVC_SUCCESS)
        return false;
    // Takes ownership right after creation, so the returns below need no cleanup of their own.
    const std::unique_ptr<spvc_context_s, ContextDeleter> context(raw);
    // Errors come back as results; the default callback would print them.
    spvc_context_set_error_callback(raw, [](void*, const char*) {}, nullptr);
    // Both handles belong to the context and are not released singly. The compiler takes over the
    // parsed module, so ir must not be used after that call.
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (spvc_context_parse_spirv(raw, words, count, &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(raw, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
        return false;
    // Filled apart from out, so a read that fails halfway leaves no partial tables behind.
    SpirvReflection read;
    if (!Reader(compiler).Read(read))
        return false;
    out = std::move(read);
    return true;
}
