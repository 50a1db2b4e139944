#version 120
// Water surface. The node hands over the wave parameters as uniforms and binds
// its textures with their texture matrices:
//   unit 0 sScene       the scene behind the water (screen space)
//   unit 1 sReflection  the reflected scene (screen space), when reflection is on
//   unit 2 sWaveA       first wave normal map,  gl_TextureMatrix[2] = scale * object TM
//   unit 3 sWaveB       second wave normal map, gl_TextureMatrix[3] = scale * object TM
//   unit 4 sDepth       the scene depth of the render queue (screen space)
// Light 0 is the light named "Sun", when the scene has one.

uniform float fTime;       // seconds since the node started
uniform float fFrequence;  // speed of the wave pattern
uniform vec4 vDirection;   // drift of the two wave maps: (xA, yA, xB, yB) per second

varying vec2 vWaveA;
varying vec2 vWaveB;
varying vec4 vClip;        // clip-space position, for the screen-space textures
varying vec3 vEyePosition;
varying vec3 vNormal;      // eye space, the undisturbed surface normal

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    float t = fTime * fFrequence;
    // The texture matrices put the maps in world units; the two maps drift
    // apart so that their sum never repeats visibly.
    vWaveA = (gl_TextureMatrix[2] * gl_Vertex).xy + vDirection.xy * t;
    vWaveB = (gl_TextureMatrix[3] * gl_Vertex).xy + vDirection.zw * t;
    vEyePosition = eyePosition.xyz;
    vNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ProjectionMatrix * eyePosition;
    vClip = gl_Position;
}
