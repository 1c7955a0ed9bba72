/*
 * Finds or builds the vertex array object that feeds a draw. Bind reduces the layout and streams
 * to a key, looks it up in records_ and, on a miss, has SetUpAttributes match the program's inputs
 * to layout elements. Each record keeps the buffer names and layout id it was built from, so that
 * DropBuffer and DropLayout can find the arrays that must go. Lookups and removals hold the device
 * lock, while the memo of the last key is used outside it.
 */
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"

#include "core/Md5.h"
#include "dal/Device_OpenGL/DAL_GLSL_AttributeFormat.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"

#include <algorithm>
#include <cstring>

namespace
{
// Holds the device lock for a scope.
class ObjectsGuard
{
public:
    explicit ObjectsGuard(DAL_GLSL_Device& device) : device_(device) { device_.LockObjects(); }
    ~ObjectsGuard() { device_.UnlockObjects(); }
    ObjectsGuard(const ObjectsGuard&) = delete;
    ObjectsGuard& operator=(const ObjectsGuard&) = delete;

private:
    DAL_GLSL_Device& device_;
};

GLuint CurrentName(const DAL_GLSL_VertexBuffer* buffer) { return buffer != nullptr ? buffer->GetCurrentName() : 0; }

// The length is bounded by the field's size, so a semantic that fills it without a terminator is
// still read correctly. The view points into the element and must not outlive it.
std::string_view SemanticOf(const DAL_VertexElement& element)
{
    return {element.semantic, strnlen(element.semantic, sizeof(element.semantic))};
}

// An attribute without data reads a constant 0 in every component.
void SetConstantZero(GLuint location, std::uint32_t type)
{
    // GL fills components a call omits with 0, but w with 1, so four-component types need the 4f
    // call to get a zero w.
    switch (type)
    {
    case 2:
    case 7:
    case 11:
        glVertexAttrib2f(location, 0.0f, 0.0f);
        break;
    case 3:
    case 8:
    case 12:
        glVertexAttrib3f(location, 0.0f, 0.0f, 0.0f);
        break;
    case 4:
    case 9:
    case 13:
        glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 0.0f);
        break;
    case 5:
        break;
    default:
        if (type <= 13)
            glVertexAttrib1f(location, 0.0f);
        break;
    }
}
} // namespace

DAL_GLSL_VertexArrayCache::DAL_GLSL_VertexArrayCache(DAL_GLSL_Device& device) : device_(device)
{
    // Being listed lets the device reach this cache when a buffer or layout goes away.
    device_.GetVertexArrayCaches().Add(this);
}

DAL_GLSL_VertexArrayCache::~DAL_GLSL_VertexArrayCache()
{
    // Leaves the list first, so the device no longer finds a cache that is being emptied.
    device_.GetVertexArrayCaches().Remove(this);
    DropIf([](const Record&) { return true; });
}

std::uint64_t DAL_GLSL_VertexArrayCache::ComputeKey(const DAL_GLSL_VertexDeclaration* layout,
                                                    const DAL_GLSL_VertexStreams& streams)
{
    std::array<std::uint32_t, DAL_GLSL_VertexStreams::kCount> names{};
    // The stream number goes into the top byte: buffer 5 in stream 2 gives 0x02000005, an empty
    // stream 2 gives 0x02000000.
    for (std::uint32_t stream = 0; stream < DAL_GLSL_VertexStreams::kCount; ++stream)
        names[stream] = CurrentName(streams.buffers[stream]) | (stream << 24);
    Md5 digest;
    digest.Update(names.data(), sizeof(names));
    // Offsets and strides belong in the key because glVertexAttribPointer stores them in the array
    // object.
    digest.Update(streams.offsets.data(), sizeof(streams.offsets));
    digest.Update(streams.strides.data(), sizeof(streams.strides));
    if (layout != nullptr)
        digest.Update(layout->GetElements(), std::size_t{layout->GetElementCount()} * sizeof(DAL_VertexElement));
    return digest.FinalId();
}

std::uint64_t DAL_GLSL_VertexArrayCache::KeyOf(const DAL_GLSL_VertexDeclaration* layout,
                                               const DAL_GLSL_VertexStreams& streams)
{
    KeyMemo input;
    input.valid = true;
    input.layoutId = layout != nullptr ? layout->GetId() : 0;
    for (std::uint32_t stream = 0; stream < DAL_GLSL_VertexStreams::kCount; ++stream)
        input.names[stream] = CurrentName(streams.buffers[stream]);
    input.offsets = streams.offsets;
    input.strides = streams.strides;
    // Without the valid flag, a first call with no layout and empty streams would equal the
    // default memo and return its key of 0.
    if (lastKey_.valid && lastKey_.layoutId == input.layoutId && lastKey_.names == input.names &&
        lastKey_.offsets == input.offsets && lastKey_.strides == input.strides)
        return lastKey_.key;
    input.key = ComputeKey(layout, streams);
    lastKey_ = input;
    return input.key;
}

void DAL_GLSL_VertexArrayCache::Bind(const DAL_GLSL_VertexInput* inputs, std::size_t inputCount,
                                     const DAL_GLSL_VertexDeclaration* layout, const DAL_GLSL_VertexStreams& streams)
{
    // The program's inputs are not part of the key, so a cache must be given the same inputs on
    // each call.
    const std::uint64_t key = KeyOf(layout, streams);
    // The main context is current here: the arrays others gave up go now.
    device_.DrainContainerDeletions();
    // Held until the final bind, so another thread's drop cannot remove the array between finding
    // and binding it.
    ObjectsGuard guard(device_);
    auto found = records_.find(key);
    if (found == records_.end())
    {
        Record record;
        for (std::uint32_t stream = 0; stream < DAL_GLSL_VertexStreams::kCount; ++stream)
            record.buffers[stream] = CurrentName(streams.buffers[stream]);
        record.layoutId = layout != nullptr ? layout->GetId() : 0;
        glGenVertexArrays(1, &record.vertexArray);
        glBindVertexArray(record.vertexArray);
        // The array must be bound by now, since the enable and pointer calls write into whichever
        // one is current.
        SetUpAttributes(inputs, inputCount, layout, streams);
        glBindVertexArray(0);
        found = records_.emplace(key, record).first;
    }
    glBindVertexArray(found->second.vertexArray);
}

void DAL_GLSL_VertexArrayCache::SetUpAttributes(const DAL_GLSL_VertexInput* inputs, std::size_t inputCount,
                                                const DAL_GLSL_VertexDeclaration* layout,
                                                const DAL_GLSL_VertexStreams& streams) const
{
    // Without a layout no element can match, so each input with a location falls back to the
    // constant.
    const std::uint32_t elementCount = layout != nullptr ? layout->GetElementCount() : 0;
    const DAL_VertexElement* elements = layout != nullptr ? layout->GetElements() : nullptr;
    const bool packedSupported = device_.HasFeatures(static_cast<std::uint32_t>(kDAL_GLSL_FeaturePackedVertex), 0);
    // In layouts of up to 32 elements, a set bit keeps an element from being matched twice: two
    // inputs with the same semantic and index take the first and the second matching element.
    std::uint32_t matched = 0;
    GLuint boundBuffer = 0;
    for (std::size_t i = 0; i < inputCount; ++i)
    {
        const DAL_GLSL_VertexInput& input = inputs[i];
        // A negative location means there is no attribute to set up.
        if (input.location < 0)
            continue;
        const auto location = static_cast<GLuint>(input.location);
        const DAL_VertexElement* element = nullptr;
        for (std::uint32_t e = 0; e < elementCount; ++e)
        {
            const std::uint32_t bit = 1u << (e % 32);
            if ((matched & bit) != 0 || elements[e].index != input.semanticIndex ||
                SemanticOf(elements[e]) != input.semantic)
                continue;
            matched |= bit;
            element = &elements[e];
            break;
        }
        DAL_GLSL_AttributeFormat format;
        const bool usable = element != nullptr && element->stream < DAL_GLSL_VertexStreams::kCount &&
                            streams.buffers[element->stream] != nullptr &&
                            DAL_GLSL_AttributeFormat::Find(element->format, packedSupported, format);
        // A missing element, a stream out of range, an empty stream or an unsupported format all
        // end here.
        if (!usable)
        {
            // A disabled array makes the shader read the attribute's current constant value
            // instead of a buffer.
            glDisableVertexAttribArray(location);
            SetConstantZero(location, input.type);
            continue;
        }
        const GLuint buffer = streams.buffers[element->stream]->GetCurrentName();
        if (buffer != boundBuffer)
        {
            // glVertexAttribPointer captures the buffer bound at the time of the call, so this
            // comes first; elements sharing a buffer in a row bind it once.
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            boundBuffer = buffer;
        }
        glEnableVertexAttribArray(location);
        // The stream offset moves the whole stream: it adds to every element.
        const std::uintptr_t offset = std::uintptr_t{element->offset} + streams.offsets[element->stream];
        // With a buffer bound, the pointer argument is a byte offset into it: element offset 12
        // and stream offset 256 give 268.
        glVertexAttribPointer(location, format.components, format.type, format.normalized,
                              static_cast<GLsizei>(streams.strides[element->stream]),
                              reinterpret_cast<const void*>(offset));
    }
    // The pointers have already captured their buffers, so clearing this binding does not affect
    // them.
    if (boundBuffer != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DAL_GLSL_VertexArrayCache::Unbind() { glBindVertexArray(0); }

template <typename Predicate>
void DAL_GLSL_VertexArrayCache::DropIf(Predicate&& drop)
{
    ObjectsGuard guard(device_);
    for (auto it = records_.begin(); it != records_.end();)
    {
        if (!drop(it->second))
        {
            ++it;
            continue;
        }
        // Deletion goes through the device because vertex arrays are not shared between contexts,
        // and a drop may come from a thread without the main one.
        device_.DeleteVertexArray(it->second.vertexArray);
        it = records_.erase(it);
    }
}

void DAL_GLSL_VertexArrayCache::DropBuffer(GLuint buffer)
{
    // Name 0 marks an empty stream in the records, so searching for it would drop every array that
    // leaves a stream unused.
    if (buffer == 0)
        return;
    DropIf([&](const Record& record) {
        return std::find(record.buffers.begin(), record.buffers.end(), buffer) != record.buffers.end();
    });
}

void DAL_GLSL_VertexArrayCache::DropLayout(std::uint64_t layoutId)
{
    DropIf([&](const Record& record) { return record.layoutId == layoutId; });
}

std::size_t DAL_GLSL_VertexArrayCache::GetArrayCount() const
{
    ObjectsGuard guard(device_);
    return records_.size();
}
