#version 120
// Water surface: the scene behind the water seen through it (refraction),
// mixed with the reflection by a Fresnel term, fading with the depth of water
// in front of the ground. Texture units as in water.v.

uniform sampler2D sScene;
uniform sampler2D sReflection;
uniform sampler2D sWaveA;
uniform sampler2D sWaveB;
uniform sampler2D sDepth;

uniform float fFrensnel;           // reflection share when looking straight down
uniform float fSightDepth;         // depth of water, in scene units, that hides the ground
uniform float fTurbidityExponent;  // 1 / turbidity: how fast the ground fades

varying vec2 vWaveA;
varying vec2 vWaveB;
varying vec4 vClip;
varying vec3 vEyePosition;
varying vec3 vNormal;

const vec3 kDeepColor = vec3(0.02, 0.12, 0.16);
const float kDistortion = 0.03;  // screen-space shift by the waves
const float kShininess = 96.0;

// Eye-space distance of a depth-buffer value, from the projection in use.
float EyeDistance(float depth)
{
    float ndc = depth * 2.0 - 1.0;
    return gl_ProjectionMatrix[3][2] / (ndc + gl_ProjectionMatrix[2][2]);
}

void main()
{
    // Wave normal in the surface's frame (z up), from two maps stored as 0..1.
    vec3 wave = texture2D(sWaveA, vWaveA).xyz + texture2D(sWaveB, vWaveB).xyz - 1.0;
    vec3 surfaceNormal = normalize(vNormal);
    vec3 normal = normalize(surfaceNormal + gl_NormalMatrix * vec3(wave.xy, 0.0));

    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    vec2 shifted = screen + wave.xy * kDistortion;

    // How much water lies between the surface and the ground behind it.
    float ground = EyeDistance(texture2D(sDepth, screen).r);
    float surface = -vEyePosition.z;
    float thickness = max(ground - surface, 0.0);
    float hidden = pow(clamp(thickness / max(fSightDepth, 0.001), 0.0, 1.0), fTurbidityExponent);

    vec3 toEye = normalize(-vEyePosition);
    float facing = max(dot(normal, toEye), 0.0);
    float fresnel = fFrensnel + (1.0 - fFrensnel) * pow(1.0 - facing, 5.0);

    vec3 refracted = mix(texture2D(sScene, shifted).rgb, kDeepColor, hidden);
    // The reflection was drawn with the same projection from the mirrored
    // eye: what the water reflects lies at the same place on the screen.
    vec3 reflected = texture2D(sReflection, shifted).rgb;
    vec3 color = mix(refracted, reflected, fresnel);

    // Sun glitter; a scene without a sun has a black light 0.
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - vEyePosition * gl_LightSource[0].position.w);
    vec3 halfway = normalize(toLight + toEye);
    color += gl_LightSource[0].specular.rgb * pow(max(dot(normal, halfway), 0.0), kShininess);

    // The refraction already holds what lies behind the water.
    gl_FragColor = vec4(color, 1.0);
}
