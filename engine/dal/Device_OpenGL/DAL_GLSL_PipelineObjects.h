#pragma once

#include "dal/DAL_ObjectList.h"

class CriticalSection;
class DAL_GLSL_BlendState;
class DAL_GLSL_DepthStencilState;
class DAL_GLSL_GeometryShader;
class DAL_GLSL_LinkedShader;
class DAL_GLSL_PixelShader;
class DAL_GLSL_RasterizerState;
class DAL_GLSL_SamplerState;
class DAL_GLSL_VertexShader;

// A device's shader stages, linked programs and render states, one list per
// kind under the device lock.
class DAL_GLSL_PipelineObjects
{
public:
    explicit DAL_GLSL_PipelineObjects(CriticalSection& lock);

    // Destroys every listed program and stage, whatever references remain;
    // programs go first, so none is left holding a destroyed stage.
    void DestroyPrograms();
    // Destroys every listed state, whatever references remain.
    void DestroyStates();

    DAL_ObjectList<DAL_GLSL_VertexShader> vertexShaders;
    DAL_ObjectList<DAL_GLSL_PixelShader> pixelShaders;
    DAL_ObjectList<DAL_GLSL_GeometryShader> geometryShaders;
    DAL_ObjectList<DAL_GLSL_LinkedShader> linkedShaders;
    DAL_ObjectList<DAL_GLSL_RasterizerState> rasterizerStates;
    DAL_ObjectList<DAL_GLSL_DepthStencilState> depthStencilStates;
    DAL_ObjectList<DAL_GLSL_SamplerState> samplerStates;
    DAL_ObjectList<DAL_GLSL_BlendState> blendStates;
};
