/*
 * Keeps shader names from clashing with HLSL's own words by putting a mark in front of them, and
 * takes the mark off again. RenameIn scans a whole text word by word, while OriginalName handles
 * one name on its way back. Both rely on the same mark and word list, so a word added to the list
 * is covered in both directions.
 */
#include "HlslKeywords.h"

#include <cctype>
#include <set>
#include <string_view>

namespace vitrel {
namespace {

constexpr std::string_view kMark = "essl__";

// HLSL's keywords and reserved words that are neither ESSL keywords nor
// reserved in ESSL, without its vector, matrix and sampler type names.
const std::set<std::string_view>& Renamed() {
  // Built on the first call and kept. The views point at string literals, so they stay valid, and
  // matching is case-sensitive.
  static const std::set<std::string_view> words = {
      "AppendStructuredBuffer", "BlendState", "Buffer", "ByteAddressBuffer", "CompileShader",
      "ComputeShader", "ConsumeStructuredBuffer", "DepthStencilState", "DepthStencilView",
      "DomainShader", "GeometryShader", "HullShader", "InputPatch", "LineStream", "NULL",
      "OutputPatch", "PixelShader", "PointStream", "RWBuffer", "RWByteAddressBuffer",
      "RWStructuredBuffer", "RWTexture1D", "RWTexture1DArray", "RWTexture2D", "RWTexture2DArray",
      "RWTexture3D", "RasterizerState", "RenderTargetView", "SamplerComparisonState",
      "SamplerState", "StructuredBuffer", "Texture1D", "Texture1DArray", "Texture2D",
      "Texture2DArray", "Texture2DMS", "Texture2DMSArray", "Texture3D", "TextureCube",
      "TextureCubeArray", "TriangleStream", "VertexShader", "asm_fragment", "auto", "case",
      "catch", "cbuffer", "centroid", "char", "column_major", "compile", "compile_fragment",
      "const_cast", "delete", "dword", "dynamic_cast", "explicit", "export", "friend",
      "fxgroup", "globallycoherent", "groupshared", "line", "lineadj", "linear", "matrix",
      "min10float", "min12int", "min16float", "min16int", "min16uint", "mutable", "new",
      "nointerpolation", "noperspective", "operator", "packoffset", "pass", "pixelfragment",
      "pixelshader", "point", "precise", "private", "protected", "register",
      "reinterpret_cast", "row_major", "sample", "sampler", "sampler_state", "shared", "signed",
      "snorm", "stateblock", "stateblock_state", "static_cast", "string", "tbuffer",
      "technique", "technique10", "technique11", "texture", "throw", "triangle", "triangleadj",
      "try", "typename", "uint", "unorm", "vector", "vertexfragment", "vertexshader", "virtual",
  };
  return words;
}

// The cast matters because isalpha and isalnum are undefined for negative char values, which bytes
// above 127 can be.
bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool InName(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

std::string HlslKeywords::RenameIn(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!InName(c)) {
      out += c;
      ++i;
      continue;
    }
    // A name, or a number with its suffix and exponent letters.
    size_t end = i + 1;
    // Dots are taken in only when the run began with a digit, so 1.5e3 is one piece. A name stops
    // at the dot, so in light.point the field is seen separately and becomes essl__point. Whole
    // words are compared, so mypoint stays as it is.
    while (end < text.size() && (InName(text[end]) || (!StartsName(c) && text[end] == '.'))) {
      ++end;
    }
    const std::string_view word(text.data() + i, end - i);
    if (StartsName(c) && Renamed().count(word) != 0) {
      out += kMark;
    }
    out += word;
    i = end;
  }
  return out;
}

std::string HlslKeywords::OriginalName(const std::string& hlslName) {
  const std::string_view name(hlslName);
  // The remainder must be a listed word: essl__point gives point, but essl__foo is returned
  // unchanged. The prefix test has to come first, since substr throws when its start lies beyond
  // the end of the name.
  if (name.substr(0, kMark.size()) == kMark && Renamed().count(name.substr(kMark.size())) != 0) {
    return std::string(name.substr(kMark.size()));
  }
  return hlslName;
}

}  // namespace vitrel
