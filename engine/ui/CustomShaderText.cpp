/*
 * Builds the full source of a 2D pixel shader around a caller's function by joining three pieces:
 * opening defines chosen by device kind, a shared prologue and a shared epilogue. The device kind
 * affects only the opening lines; the shared text then picks its language branch with the
 * preprocessor from those defines. Names declared in the prologue are used again in the epilogue,
 * so the two must be changed together.
 */
#include "ui/CustomShaderText.h"

namespace
{
// In the _GLSL branch "varying" and the precision words are defined away, so "SEMIN varying lowp
// vec4" ends up as "in vec4", while under _GLES SEMIN vanishes and "varying lowp vec4" stays. The
// _GLES branch sets a float precision because fragment shaders there have no default one. In the
// HLSL branch both texture coordinates share one float4: xy for texture 0, zw for texture 1.
constexpr const char* kCustomShaderPrologueBody =
    "\n"
    "#if (defined _GLES || defined _GLSL)\n"
    "#define float2 vec2\n"
    "#define float3 vec3\n"
    "#define float4 vec4\n"
    "#ifdef _GLES\n"
    "precision mediump float;\n"
    "#else\n"
    "#define lowp\n"
    "#define mediump\n"
    "#define highp\n"
    "#endif\n"
    "#ifdef _GLSL\n"
    "#define SEMIN  in\n"
    "#define SEMOUT out\n"
    "#define varying\n"
    "out vec4 FragmentOUT_0;\n"
    "#else\n"
    "#define SEMIN\n"
    "#define SEMOUT\n"
    "#endif\n"
    "\n"
    "SEMIN varying lowp vec4 OUTVARCOLOR0;\n"
    "#ifdef _GLSL\n"
    "SEMIN varying vec4 OUTVARYING0;\n"
    "SEMIN varying vec4 OUTVARYING1;\n"
    "#else\n"
    "SEMIN varying vec2 OUTVARYING0;\n"
    "SEMIN varying vec2 OUTVARYING1;\n"
    "#endif\n"
    "\n"
    "uniform sampler2D _IN_Sampler0;\n"
    "uniform sampler2D _IN_Sampler1;\n"
    "\n"
    "uniform vec4 _IN_KillColor;\n"
    "#else\n"
    "struct VertexOUT\n"
    "{\n"
    "#ifdef _DX11\n"
    " float4 Position : SV_POSITION;\n"
    "#else\n"
    " float4 Position : POSITION;\n"
    "#endif\n"
    " float4 UV       : TEXCOORD0;\n"
    " float4 Color    : COLOR0;\n"
    "};\n"
    "\n"
    "#ifdef _DX11\n"
    "Texture2D<float4> IN_Texture0;\n"
    "Texture2D<float4> IN_Texture1;\n"
    "#else\n"
    "texture IN_Texture0;\n"
    "texture IN_Texture1;\n"
    "#endif\n"
    "\n"
    "float4 IN_KillColor;\n"
    "\n"
    "#ifdef _DX11\n"
    "SamplerState IN_Sampler0 = sampler_state\n"
    "{\n"
    " Filter\t = MIN_MAG_LINEAR_MIP_POINT;\n"
    " AddressU  = WRAP;\n"
    " AddressV  = WRAP;\n"
    "};\n"
    "\n"
    "SamplerState IN_Sampler1 = sampler_state\n"
    "{\n"
    " Filter\t = MIN_MAG_LINEAR_MIP_POINT;\n"
    " AddressU  = WRAP;\n"
    " AddressV  = WRAP;\n"
    "};\n"
    "#else\n"
    "sampler2D IN_Sampler0 = sampler_state\n"
    "{\n"
    " MinFilter = LINEAR;\n"
    " MagFilter = LINEAR;\n"
    " MipFilter = NONE;\n"
    " AddressU  = WRAP;\n"
    " AddressV  = WRAP;\n"
    " Texture   = <IN_Texture0>;\n"
    "};\n"
    "\n"
    "sampler2D IN_Sampler1 = sampler_state\n"
    "{\n"
    " MinFilter = LINEAR;\n"
    " MagFilter = LINEAR;\n"
    " MipFilter = NONE;\n"
    " AddressU  = WRAP;\n"
    " AddressV  = WRAP;\n"
    " Texture   = <IN_Texture1>;\n"
    "};\n"
    "#endif\n"
    "#endif\n"
    "\n";

// The kill test looks at the colour PSMain returns and takes the largest difference in red, green
// or blue, so one channel that differs is enough to keep a pixel. A difference of 1/255 or less
// gives a factor of 0, 1.5/255 gives 0.5, and 2/255 or more gives 1, which leaves alpha as it was.
// The kill colour's own alpha plays no part.
constexpr const char* kCustomShaderEpilogue =
    "\n"
    "#if (defined _GLES || defined _GLSL)\n"
    "void main()\n"
    "{\n"
    " lowp vec4 _T0 = texture2D(_IN_Sampler0, OUTVARYING0.xy);\n"
    " lowp vec4 _T1 = texture2D(_IN_Sampler1, OUTVARYING1.xy);\n"
    "\n"
    " lowp vec4 Result = PSMain(_T0, _T1, OUTVARCOLOR0);\n"
    " lowp vec3  _DF   = abs(Result.xyz - _IN_KillColor.xyz);\n"
    " lowp float _DM   = max(_DF.x, max(_DF.y, _DF.z));\n"
    " Result.w        *= clamp((_DM - (1.0 / 255.0)) * 255.0, 0.0, 1.0);\n"
    "\n"
    "#ifdef _GLSL\n"
    " FragmentOUT_0= Result;\n"
    "#else\n"
    " gl_FragColor = Result;\n"
    "#endif\n"
    " return;\n"
    "}\n"
    "#else\n"
    "#ifdef _DX11\n"
    "float4 main(VertexOUT IN) : SV_Target\n"
    "#else\n"
    "float4 main(VertexOUT IN) : COLOR0\n"
    "#endif\n"
    "{\n"
    "#ifdef _DX11\n"
    " float4 T0 = IN_Texture0.Sample(IN_Sampler0, IN.UV.xy);\n"
    " float4 T1 = IN_Texture1.Sample(IN_Sampler1, IN.UV.zw);\n"
    "#else\n"
    " float4 T0 = tex2D(IN_Sampler0, IN.UV.xy);\n"
    " float4 T1 = tex2D(IN_Sampler1, IN.UV.zw);\n"
    "#endif\n"
    " float4 Result = PSMain(T0, T1, IN.Color);\n"
    " float3 Diff   = abs(Result.xyz - IN_KillColor.xyz);\n"
    " float  DMax   = max(Diff.x, max(Diff.y, Diff.z));\n"
    " Result.w     *= saturate((DMax - (1.0 / 255.0)) * 255.0);\n"
    "\n"
    " return Result;\n"
    "}\n"
    "#endif\n"
    "\n"
    "\n";

// Kinds 1 and 3 define names the shared text does not test, so they take its HLSL branch without
// _DX11.
const char* CustomShaderFirstLines(std::int32_t deviceKind)
{
    switch (deviceKind)
    {
    case 0:
        return "#define _DX11\n";
    case 1:
        return "#define _XBOX\n";
    case 2:
        // GLSL accepts "#version" only ahead of all other code, so it must stay before the define
        // and nothing may be put in front of the prologue.
        return "#version 150\n#define _GLSL\n";
    case 3:
        return "#define _PS3\n";
    case 4:
        return "#define _GLES\n";
    default:
        return "#error \"Unknown device !\"\n";
    }
}
} // namespace

std::string CustomShaderPrologue(std::int32_t deviceKind)
{
    return std::string(CustomShaderFirstLines(deviceKind)) + kCustomShaderPrologueBody;
}

std::string CustomShaderEpilogue()
{
    return kCustomShaderEpilogue;
}

// The caller's text has to sit in the middle: it can use the prologue's names and macros, and
// PSMain must be defined before the epilogue's main calls it.
std::string WrapCustomShader(std::int32_t deviceKind, const char* text)
{
    std::string wrapped = CustomShaderPrologue(deviceKind);
    if (text != nullptr)
        wrapped += text;
    return wrapped + kCustomShaderEpilogue;
}
