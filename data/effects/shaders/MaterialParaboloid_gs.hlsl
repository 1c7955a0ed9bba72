// Projects each triangle's corners into the paraboloid map of the light's
// chosen hemisphere.
#include "ParaboloidShadow.hlsl"
#include "ParaboloidVertex.hlsl"
struct ShadowVertex
{
    float4 position : SV_Position;
};
[maxvertexcount(3)]
void main(triangle ParaboloidVertex corners[3], inout TriangleStream<ShadowVertex> output)
{
    [unroll] for (int corner = 0; corner < 3; ++corner)
    {
        ShadowVertex vertex;
        vertex.position = ParaboloidPosition(corners[corner].world.xyz);
        output.Append(vertex);
    }
    output.RestartStrip();
}
