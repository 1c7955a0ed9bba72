// For passes that count only for depth, stencil or an occlusion query: no
// colour.
float4 main() : SV_Target
{
    return float4(0.0, 0.0, 0.0, 0.0);
}
