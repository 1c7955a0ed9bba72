/*
 * Builds a device's pipeline object lists on one shared lock and empties them on request, programs
 * and stages apart from states. The includes complete types that the header only declares, which
 * naming their Destroy functions needs.
 */
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

#include "dal/Device_OpenGL/DAL_GLSL_BlendState.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencilState.h"
#include "dal/Device_OpenGL/DAL_GLSL_GeometryShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_PixelShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_RasterizerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexShader.h"

DAL_GLSL_PipelineObjects::DAL_GLSL_PipelineObjects(CriticalSection& lock)
    : vertexShaders(lock), pixelShaders(lock), geometryShaders(lock), linkedShaders(lock), rasterizerStates(lock),
      depthStencilStates(lock), samplerStates(lock), blendStates(lock)
{
}

void DAL_GLSL_PipelineObjects::DestroyPrograms()
{
    // Linked programs hold references to their stages and release them as they are destroyed,
    // which needs the stages still alive.
    linkedShaders.DestroyAll(&DAL_GLSL_LinkedShader::Destroy);
    pixelShaders.DestroyAll(&DAL_GLSL_PixelShader::Destroy);
    vertexShaders.DestroyAll(&DAL_GLSL_VertexShader::Destroy);
    geometryShaders.DestroyAll(&DAL_GLSL_GeometryShader::Destroy);
}

void DAL_GLSL_PipelineObjects::DestroyStates()
{
    rasterizerStates.DestroyAll(&DAL_GLSL_RasterizerState::Destroy);
    depthStencilStates.DestroyAll(&DAL_GLSL_DepthStencilState::Destroy);
    samplerStates.DestroyAll(&DAL_GLSL_SamplerState::Destroy);
    blendStates.DestroyAll(&DAL_GLSL_BlendState::Destroy);
}
