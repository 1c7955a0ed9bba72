#include "DrawQuad_vs.hlsl"
