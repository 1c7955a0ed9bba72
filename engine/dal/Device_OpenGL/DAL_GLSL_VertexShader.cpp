/*
 * Compiles a vertex shader during construction, from text or from a block of memory with a given
 * length, through the stage object of the base class. Destruction takes the shader out of the
 * device's list of vertex shaders.
 */
#include "dal/Device_OpenGL/DAL_GLSL_VertexShader.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

DAL_GLSL_VertexShader::DAL_GLSL_VertexShader(DAL_GLSL_Device& device, const char* text, std::uint64_t key)
    : DAL_GLSL_StageShader(device, key), device_(device)
{
    stage_.CompileText(text);
}

DAL_GLSL_VertexShader::DAL_GLSL_VertexShader(DAL_GLSL_Device& device, const void* bytes, std::uint32_t length,
                                           std::uint64_t key)
    : DAL_GLSL_StageShader(device, key), device_(device)
{
    stage_.CompileMemory(bytes, length);
}

DAL_GLSL_VertexShader::~DAL_GLSL_VertexShader()
{
    device_.GetPipelineObjects().vertexShaders.Remove(this);
}
