// Edge smoothing of texture 1 before depth of field is laid over it; one
// texel is "IN_RTMainSize".xy. "IN_FxaaSearch".x is the most texels the
// edge search walks each way.
#include "TurnsWhen.glsl"
uniform vec4 _IN_FxaaSearch;

float FxaaLuma(vec3 colour)
{
    return 1.96321082 * colour.g + colour.r;
}

vec4 Fxaa(vec2 uv)
{
    vec2 texel = _IN_RTMainSize.xy;
    vec4 centre = Texture1Point(uv);
    vec3 rgbN = Texture1Point(uv + vec2(0.0, -1.0) * texel).rgb;
    vec3 rgbS = Texture1Point(uv + vec2(0.0, 1.0) * texel).rgb;
    vec3 rgbW = Texture1Point(uv + vec2(-1.0, 0.0) * texel).rgb;
    vec3 rgbE = Texture1Point(uv + vec2(1.0, 0.0) * texel).rgb;
    float lumaM = FxaaLuma(centre.rgb);
    float lumaN = FxaaLuma(rgbN);
    float lumaS = FxaaLuma(rgbS);
    float lumaW = FxaaLuma(rgbW);
    float lumaE = FxaaLuma(rgbE);
    float lumaMin = min(lumaM, min(min(lumaN, lumaS), min(lumaW, lumaE)));
    float lumaMax = max(lumaM, max(max(lumaN, lumaS), max(lumaW, lumaE)));
    float range = lumaMax - lumaMin;
    vec4 smoothed = centre;
    for (int turn = 0; turn < TurnsWhen(!(range < max(0.0625, lumaMax * 0.166666672))); ++turn)
    {
        vec3 rgbNW = Texture1Point(uv + vec2(-1.0, -1.0) * texel).rgb;
        vec3 rgbNE = Texture1Point(uv + vec2(1.0, -1.0) * texel).rgb;
        vec3 rgbSW = Texture1Point(uv + vec2(-1.0, 1.0) * texel).rgb;
        vec3 rgbSE = Texture1Point(uv + vec2(1.0, 1.0) * texel).rgb;
        vec3 mean = (centre.rgb + rgbN + rgbS + rgbW + rgbE + rgbNW + rgbNE + rgbSW + rgbSE) * (1.0 / 9.0);
        float lumaNeighbours = 0.25 * (lumaN + lumaS + lumaW + lumaE);
        float blend = min(0.5, max(0.0, abs(lumaNeighbours - lumaM) / range - 0.25) * 1.33333337);

        float lumaNW = FxaaLuma(rgbNW);
        float lumaNE = FxaaLuma(rgbNE);
        float lumaSW = FxaaLuma(rgbSW);
        float lumaSE = FxaaLuma(rgbSE);
        float acrossColumns = abs(0.25 * lumaNW - 0.5 * lumaN + 0.25 * lumaNE) +
                              abs(0.5 * lumaW - lumaM + 0.5 * lumaE) + abs(0.25 * lumaSW - 0.5 * lumaS + 0.25 * lumaSE);
        float acrossRows = abs(0.25 * lumaNW - 0.5 * lumaW + 0.25 * lumaSW) + abs(0.5 * lumaN - lumaM + 0.5 * lumaS) +
                           abs(0.25 * lumaNE - 0.5 * lumaE + 0.25 * lumaSE);
        bool horizontal = acrossRows >= acrossColumns;

        // The neighbour across the edge with the larger gradient is paired.
        float lumaBefore = horizontal ? lumaN : lumaW;
        float lumaAfter = horizontal ? lumaS : lumaE;
        float gradientBefore = abs(lumaBefore - lumaM);
        float gradientAfter = abs(lumaAfter - lumaM);
        float across = horizontal ? -texel.y : -texel.x;
        float pairLuma = 0.5 * (lumaBefore + lumaM);
        float gradient = gradientBefore;
        if (gradientBefore < gradientAfter)
        {
            pairLuma = 0.5 * (lumaAfter + lumaM);
            gradient = gradientAfter;
            across = -across;
        }
        float threshold = 0.25 * gradient;

        // Walk along the edge both ways, half a texel towards the pair, until
        // the luma leaves the pair's mean.
        vec2 along = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
        vec2 start = uv + (horizontal ? vec2(0.0, 0.5 * across) : vec2(0.5 * across, 0.0));
        vec2 endNegative = start - along;
        vec2 endPositive = start + along;
        float lumaEndNegative = pairLuma;
        float lumaEndPositive = pairLuma;
        bool doneNegative = false;
        bool donePositive = false;
        for (int walked = 0; walked < int(_IN_FxaaSearch.x); ++walked)
        {
            if (!doneNegative)
                lumaEndNegative = FxaaLuma(Texture1Point(endNegative).rgb);
            if (!donePositive)
                lumaEndPositive = FxaaLuma(Texture1Point(endPositive).rgb);
            doneNegative = doneNegative || abs(lumaEndNegative - pairLuma) >= threshold;
            donePositive = donePositive || abs(lumaEndPositive - pairLuma) >= threshold;
            if (doneNegative && donePositive)
                break;
            if (!doneNegative)
                endNegative -= along;
            if (!donePositive)
                endPositive += along;
        }
        float distanceNegative = horizontal ? uv.x - endNegative.x : uv.y - endNegative.y;
        float distancePositive = horizontal ? endPositive.x - uv.x : endPositive.y - uv.y;
        bool negativeNearer = distanceNegative < distancePositive;
        float lumaEnd = negativeNearer ? lumaEndNegative : lumaEndPositive;
        if ((lumaM - pairLuma < 0.0) == (lumaEnd - pairLuma < 0.0))
            across = 0.0;
        float nearest = negativeNearer ? distanceNegative : distancePositive;
        float offset = (0.5 - nearest / (distanceNegative + distancePositive)) * across;
        vec3 moved = Texture1Point(uv + (horizontal ? vec2(0.0, offset) : vec2(offset, 0.0))).rgb;
        smoothed = vec4(mix(moved, mean, Saturate(blend)), centre.a);
    }
    return smoothed;
}
