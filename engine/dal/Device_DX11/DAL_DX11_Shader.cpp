#include "dal/Device_DX11/DAL_DX11_Shader.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"

template <typename Interface, DAL_ResourceKind Kind, HlslCompiler::Stage StageKind>
DAL_DX11_Shader<Interface, Kind, StageKind>::~DAL_DX11_Shader()
{
    device_.template GetShaders<DAL_DX11_Shader>().Remove(this);
}

template class DAL_DX11_Shader<DAL_VertexShader, DAL_KIND_VERTEXSHADER, HlslCompiler::Stage::Vertex>;
template class DAL_DX11_Shader<DAL_PixelShader, DAL_KIND_PIXELSHADER, HlslCompiler::Stage::Pixel>;
template class DAL_DX11_Shader<DAL_GeometryShader, DAL_KIND_GEOMETRYSHADER, HlslCompiler::Stage::Geometry>;
template class DAL_DX11_Shader<DAL_ComputeShader, DAL_KIND_COMPUTESHADER, HlslCompiler::Stage::Compute>;
