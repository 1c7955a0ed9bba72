#include "EsslBuiltIns.h"

#include "EsslFeatures.h"

#include <initializer_list>
#include <vector>

namespace vitrel {
namespace {

enum BuiltInStages { kVertexOnly = 1, kFragmentOnly = 2, kEitherStage = 3 };

// One ESSL name and the function of the translation that stands for it
// on the stages given, with that function's overloads.
struct BuiltIn {
  const char* essl;
  const char* function;
  int stages;
  std::string overloads;
};

// A type and the boolean vector of its size.
struct Typed {
  const char* type;
  const char* booleans;
};

const std::initializer_list<Typed> kFloats = {
    {"float", "bool"}, {"float2", "bool2"}, {"float3", "bool3"}, {"float4", "bool4"}};
const std::initializer_list<Typed> kFloatVectors = {
    {"float2", "bool2"}, {"float3", "bool3"}, {"float4", "bool4"}};
const std::initializer_list<Typed> kIntVectors = {
    {"int2", "bool2"}, {"int3", "bool3"}, {"int4", "bool4"}};
const std::initializer_list<Typed> kBoolVectors = {
    {"bool2", "bool2"}, {"bool3", "bool3"}, {"bool4", "bool4"}};
const std::initializer_list<Typed> kMatrices = {
    {"float2x2", ""}, {"float3x3", ""}, {"float4x4", ""}};

// The pattern once for each type: "$T" the type, "$B" its booleans.
std::string EachType(std::initializer_list<std::initializer_list<Typed>> families,
                     const std::string& pattern) {
  std::string text;
  for (const auto& family : families) {
    for (const Typed& typed : family) {
      std::string overload = pattern;
      for (size_t at = overload.find('$'); at != std::string::npos; at = overload.find('$', at)) {
        const char* replacement = overload[at + 1] == 'T' ? typed.type : typed.booleans;
        overload.replace(at, 2, replacement);
      }
      text += overload;
    }
  }
  return text;
}

// lessThan and its kin compare component by component, as HLSL's
// operators on vectors do.
BuiltIn Relation(const char* essl, const char* function, const char* symbol, bool booleans) {
  std::string overloads;
  const std::string pattern =
      std::string("$B ") + function + "($T a, $T b) { return a " + symbol + " b; }\n";
  if (booleans) {
    overloads = EachType({kFloatVectors, kIntVectors, kBoolVectors}, pattern);
  } else {
    overloads = EachType({kFloatVectors, kIntVectors}, pattern);
  }
  return {essl, function, kEitherStage, overloads};
}

const std::vector<BuiltIn>& BuiltIns() {
  static const std::vector<BuiltIn> builtIns = {
      {"atan", "gl_atan", kEitherStage,
       EachType({kFloats},
                "$T gl_atan($T y) { return atan(y); }\n"
                "$T gl_atan($T y, $T x) { return atan2(y, x); }\n")},
      // HLSL's fmod rounds the quotient toward zero; mod takes its floor.
      {"mod", "gl_mod", kEitherStage,
       EachType({kFloats}, "$T gl_mod($T x, $T y) { return x - y * floor(x / y); }\n") +
           EachType({kFloatVectors},
                    "$T gl_mod($T x, float y) { return x - y * floor(x / y); }\n")},
      // HLSL has the geometric functions for vectors only; a float is a
      // vector of one component to ESSL. faceforward keeps ESSL's -n where
      // the dot product is 0, where HLSL's gives 0.
      {"normalize", "gl_normalize", kEitherStage,
       "float gl_normalize(float x) { return x / abs(x); }\n" +
           EachType({kFloatVectors}, "$T gl_normalize($T x) { return normalize(x); }\n")},
      {"faceforward", "gl_faceforward", kEitherStage,
       EachType({kFloats},
                "$T gl_faceforward($T n, $T i, $T r) { return dot(r, i) < 0.0 ? n : -n; }\n")},
      {"reflect", "gl_reflect", kEitherStage,
       "float gl_reflect(float i, float n) { return i - 2.0 * n * i * n; }\n" +
           EachType({kFloatVectors}, "$T gl_reflect($T i, $T n) { return reflect(i, n); }\n")},
      {"refract", "gl_refract", kEitherStage,
       "float gl_refract(float i, float n, float eta) {\n"
       "  float k = 1.0 - eta * eta * (1.0 - n * i * n * i);\n"
       "  return k < 0.0 ? 0.0 : eta * i - (eta * n * i + sqrt(k)) * n;\n"
       "}\n" +
           EachType({kFloatVectors},
                    "$T gl_refract($T i, $T n, float eta) { return refract(i, n, eta); }\n")},
      // HLSL's * of two matrices is already the product of components.
      {"matrixCompMult", "gl_matrixCompMult", kEitherStage,
       EachType({kMatrices}, "$T gl_matrixCompMult($T a, $T b) { return a * b; }\n")},
      Relation("lessThan", "gl_lessThan", "<", false),
      Relation("lessThanEqual", "gl_lessThanEqual", "<=", false),
      Relation("greaterThan", "gl_greaterThan", ">", false),
      Relation("greaterThanEqual", "gl_greaterThanEqual", ">=", false),
      Relation("equal", "gl_equal", "==", true),
      Relation("notEqual", "gl_notEqual", "!=", true),
      {"not", "gl_not", kEitherStage, EachType({kBoolVectors}, "$T gl_not($T b) { return !b; }\n")},
      // A fragment shader's lookups, with the bias HLSL adds to the level
      // its derivatives choose.
      {"texture2D", "gl_texture2D", kFragmentOnly,
       "float4 gl_texture2D(sampler2D s, float2 p) { return tex2D(s, p); }\n"
       "float4 gl_texture2D(sampler2D s, float2 p, float bias) {\n"
       "  return tex2Dbias(s, float4(p, 0.0, bias));\n"
       "}\n"},
      {"texture2DProj", "gl_texture2DProj", kFragmentOnly,
       "float4 gl_texture2DProj(sampler2D s, float3 p) { return tex2D(s, p.xy / p.z); }\n"
       "float4 gl_texture2DProj(sampler2D s, float4 p) { return tex2D(s, p.xy / p.w); }\n"
       "float4 gl_texture2DProj(sampler2D s, float3 p, float bias) {\n"
       "  return tex2Dbias(s, float4(p.xy / p.z, 0.0, bias));\n"
       "}\n"
       "float4 gl_texture2DProj(sampler2D s, float4 p, float bias) {\n"
       "  return tex2Dbias(s, float4(p.xy / p.w, 0.0, bias));\n"
       "}\n"},
      {"textureCube", "gl_textureCube", kFragmentOnly,
       "float4 gl_textureCube(samplerCUBE s, float3 p) { return texCUBE(s, p); }\n"
       "float4 gl_textureCube(samplerCUBE s, float3 p, float bias) {\n"
       "  return texCUBEbias(s, float4(p, bias));\n"
       "}\n"},
      // A vertex shader has no derivatives: its lookups name their level,
      // the base level where ESSL names none.
      {"texture2D", "gl_texture2D", kVertexOnly,
       "float4 gl_texture2D(sampler2D s, float2 p) { return tex2Dlod(s, float4(p, 0.0, 0.0)); }\n"},
      {"texture2DProj", "gl_texture2DProj", kVertexOnly,
       "float4 gl_texture2DProj(sampler2D s, float3 p) {\n"
       "  return tex2Dlod(s, float4(p.xy / p.z, 0.0, 0.0));\n"
       "}\n"
       "float4 gl_texture2DProj(sampler2D s, float4 p) {\n"
       "  return tex2Dlod(s, float4(p.xy / p.w, 0.0, 0.0));\n"
       "}\n"},
      {"texture2DLod", "gl_texture2DLod", kVertexOnly,
       "float4 gl_texture2DLod(sampler2D s, float2 p, float lod) {\n"
       "  return tex2Dlod(s, float4(p, 0.0, lod));\n"
       "}\n"},
      {"texture2DProjLod", "gl_texture2DProjLod", kVertexOnly,
       "float4 gl_texture2DProjLod(sampler2D s, float3 p, float lod) {\n"
       "  return tex2Dlod(s, float4(p.xy / p.z, 0.0, lod));\n"
       "}\n"
       "float4 gl_texture2DProjLod(sampler2D s, float4 p, float lod) {\n"
       "  return tex2Dlod(s, float4(p.xy / p.w, 0.0, lod));\n"
       "}\n"},
      {"textureCube", "gl_textureCube", kVertexOnly,
       "float4 gl_textureCube(samplerCUBE s, float3 p) { return texCUBElod(s, float4(p, 0.0)); "
       "}\n"},
      {"textureCubeLod", "gl_textureCubeLod", kVertexOnly,
       "float4 gl_textureCubeLod(samplerCUBE s, float3 p, float lod) {\n"
       "  return texCUBElod(s, float4(p, lod));\n"
       "}\n"},
  };
  return builtIns;
}

bool OnStage(const BuiltIn& builtIn, bool isFragment) {
  return (builtIn.stages & (isFragment ? kFragmentOnly : kVertexOnly)) != 0;
}

}  // namespace

std::string EsslBuiltIns::Defines(bool isFragment) {
  // Names HLSL has under another name, and the boolean vectors.
  std::string defines =
      "#define fract frac\n"
      "#define bvec2 bool2\n"
      "#define bvec3 bool3\n"
      "#define bvec4 bool4\n";
  for (const BuiltIn& builtIn : BuiltIns()) {
    if (OnStage(builtIn, isFragment)) {
      defines += std::string("#define ") + builtIn.essl + " " + builtIn.function + "\n";
    }
  }
  return defines;
}

std::string EsslBuiltIns::FunctionsFor(const std::string& text, bool isFragment) {
  std::string functions;
  for (const BuiltIn& builtIn : BuiltIns()) {
    if (OnStage(builtIn, isFragment) &&
        FindWholeWord(text, builtIn.function, 0) != std::string::npos) {
      functions += builtIn.overloads;
    }
  }
  return functions;
}

}  // namespace vitrel
