#version 120
// Terrain splatting, fragment part. Pattern k is weighted by channel k % 4
// (red, green, blue, alpha) of blend map k / 4; the weights of the patterns
// and blend maps present are normalised, so blend maps need not sum to one.
// Without any weight the first pattern shows, and without patterns white.
// The result is multiplied by the colour map (white without one), shaded,
// and fogged with the frame's fog.
//   pattern0 ... pattern11   the patterns (texture units 0 to 11)
//   blend0, blend1, blend2   the blend maps (units 12 to 14)
//   colorMap                 the colour map (unit 15)
//   patternOn, blendOn, colorOn   1 where a slot holds a texture
//   fogMode                  0 none, 1 linear, 2 exponential, 3 squared exponential
// Samplers are named one by one: GLSL 1.20 indexes sampler arrays only
// with constants.

uniform sampler2D pattern0;
uniform sampler2D pattern1;
uniform sampler2D pattern2;
uniform sampler2D pattern3;
uniform sampler2D pattern4;
uniform sampler2D pattern5;
uniform sampler2D pattern6;
uniform sampler2D pattern7;
uniform sampler2D pattern8;
uniform sampler2D pattern9;
uniform sampler2D pattern10;
uniform sampler2D pattern11;
uniform sampler2D blend0;
uniform sampler2D blend1;
uniform sampler2D blend2;
uniform sampler2D colorMap;
uniform float patternOn[12];
uniform float blendOn[3];
uniform float colorOn;
uniform float fogMode;

varying vec2 mapCoord;
varying vec2 patternCoord;
varying vec3 shade;
varying float fogDistance;

vec3 sum = vec3(0.0);
float total = 0.0;

void Layer(sampler2D pattern, float weight) {
    if (weight > 0.0) {
        sum += weight * texture2D(pattern, patternCoord).rgb;
        total += weight;
    }
}

void main() {
    vec4 w0 = blendOn[0] * texture2D(blend0, mapCoord);
    vec4 w1 = blendOn[1] * texture2D(blend1, mapCoord);
    vec4 w2 = blendOn[2] * texture2D(blend2, mapCoord);
    Layer(pattern0, w0.x * patternOn[0]);
    Layer(pattern1, w0.y * patternOn[1]);
    Layer(pattern2, w0.z * patternOn[2]);
    Layer(pattern3, w0.w * patternOn[3]);
    Layer(pattern4, w1.x * patternOn[4]);
    Layer(pattern5, w1.y * patternOn[5]);
    Layer(pattern6, w1.z * patternOn[6]);
    Layer(pattern7, w1.w * patternOn[7]);
    Layer(pattern8, w2.x * patternOn[8]);
    Layer(pattern9, w2.y * patternOn[9]);
    Layer(pattern10, w2.z * patternOn[10]);
    Layer(pattern11, w2.w * patternOn[11]);
    vec3 color;
    if (total > 0.001)
        color = sum / total;
    else if (patternOn[0] > 0.5)
        color = texture2D(pattern0, patternCoord).rgb;
    else
        color = vec3(1.0);
    if (colorOn > 0.5) color *= texture2D(colorMap, mapCoord).rgb;
    color *= shade;

    if (fogMode > 0.5) {
        float f;
        if (fogMode < 1.5)
            f = (gl_Fog.end - fogDistance) / (gl_Fog.end - gl_Fog.start);
        else if (fogMode < 2.5)
            f = exp(-gl_Fog.density * fogDistance);
        else
            f = exp(-(gl_Fog.density * fogDistance) * (gl_Fog.density * fogDistance));
        color = mix(gl_Fog.color.rgb, color, clamp(f, 0.0, 1.0));
    }
    gl_FragColor = vec4(color, 1.0);
}
