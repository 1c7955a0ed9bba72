cbuffer Camera : register(b0)
{
    float4x4 IN_CameraProjectionMatrix;
};
struct ReceiverVertex
{
    float4 position : SV_Position;
    float4 clip : TEXCOORD0;
};
ReceiverVertex main(float3 position : POSITION)
{
    ReceiverVertex result;
    result.position = mul(float4(position, 1.0), IN_CameraProjectionMatrix);
    result.clip = result.position;
    return result;
}
