#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

class DAL_GLSL_Device;
class DAL_GLSL_VertexBuffer;
class DAL_GLSL_VertexDeclaration;

// One active attribute of a linked program: its name split into semantic and
// index, its type code and its GL location.
struct DAL_GLSL_VertexInput
{
    std::string_view semantic;
    std::uint32_t semanticIndex = 0;
    std::uint32_t type = 0;
    GLint location = -1;
};

// The vertex buffers of a draw, per stream.
struct DAL_GLSL_VertexStreams
{
    static constexpr std::uint32_t kCount = 8;

    std::array<const DAL_GLSL_VertexBuffer*, kCount> buffers{};
    std::array<std::uint32_t, kCount> offsets{};
    std::array<std::uint32_t, kCount> strides{};
};

// A program's vertex array objects, one per combination of layout, buffer
// copies, offsets and strides, so a repeated draw binds one object. The
// device lock guards it; buffers and layouts that go away make the device
// drop the arrays that use them.
class DAL_GLSL_VertexArrayCache
{
public:
    // Joins the device's list of caches.
    explicit DAL_GLSL_VertexArrayCache(DAL_GLSL_Device& device);
    ~DAL_GLSL_VertexArrayCache();
    DAL_GLSL_VertexArrayCache(const DAL_GLSL_VertexArrayCache&) = delete;
    DAL_GLSL_VertexArrayCache& operator=(const DAL_GLSL_VertexArrayCache&) = delete;

    static std::uint64_t ComputeKey(const DAL_GLSL_VertexDeclaration* layout, const DAL_GLSL_VertexStreams& streams);

    // Main context only: leaves the vertex array for the program's inputs
    // bound, building it on first use. A null layout has no elements.
    void Bind(const DAL_GLSL_VertexInput* inputs, std::size_t inputCount, const DAL_GLSL_VertexDeclaration* layout,
              const DAL_GLSL_VertexStreams& streams);
    void Unbind();
    void DropBuffer(GLuint buffer);
    void DropLayout(std::uint64_t layoutId);
    std::size_t GetArrayCount() const;

private:
    struct Record
    {
        GLuint vertexArray = 0;
        std::array<GLuint, DAL_GLSL_VertexStreams::kCount> buffers{};
        std::uint64_t layoutId = 0;
    };

    // What the last key was computed from: a draw that repeats the binding
    // of the one before skips the digest. A layout's elements never change,
    // so its id stands for them.
    struct KeyMemo
    {
        bool valid = false;
        std::uint64_t layoutId = 0;
        std::array<GLuint, DAL_GLSL_VertexStreams::kCount> names{};
        std::array<std::uint32_t, DAL_GLSL_VertexStreams::kCount> offsets{};
        std::array<std::uint32_t, DAL_GLSL_VertexStreams::kCount> strides{};
        std::uint64_t key = 0;
    };

    std::uint64_t KeyOf(const DAL_GLSL_VertexDeclaration* layout, const DAL_GLSL_VertexStreams& streams);
    void SetUpAttributes(const DAL_GLSL_VertexInput* inputs, std::size_t inputCount,
                         const DAL_GLSL_VertexDeclaration* layout, const DAL_GLSL_VertexStreams& streams) const;
    template <typename Predicate>
    void DropIf(Predicate&& drop);

    DAL_GLSL_Device& device_;
    std::unordered_map<std::uint64_t, Record> records_;
    // Touched by the command buffer's owner only, like Bind.
    KeyMemo lastKey_;
};
