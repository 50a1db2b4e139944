#version 120
// Terrain splatting, vertex part. The terrain mesh lies in its node's frame
// with one unit between grid vertices; the maps (blend maps, colour map)
// span the whole grid and the patterns repeat every few cells.
//   gridScale     1 / (vertices per side - 1): grid coordinates to 0..1
//   effect        the node's texture matrix (the renderer's transform and
//                 the bias from -1..1 to 0..1) applied to the map position
//   patternScale  pattern repeats per grid unit
//   lit           1 when the frame's lights shine on the node
//   lightOn       per light slot, 1 when that light reaches the node
// Lighting follows the fixed-function model the meshes are drawn with
// (white material: the textures give the colour); the fog distance is the
// eye-space depth, as the fixed-function fog takes it.

uniform float gridScale;
uniform mat4 effect;
uniform float patternScale;
uniform float lit;
uniform float lightOn[8];

varying vec2 mapCoord;
varying vec2 patternCoord;
varying vec3 shade;
varying float fogDistance;

vec3 LightFrom(int i, vec3 position, vec3 normal) {
    vec4 source = gl_LightSource[i].position;
    vec3 toLight;
    float attenuation = 1.0;
    if (source.w == 0.0) {
        toLight = normalize(source.xyz);
    } else {
        vec3 offset = source.xyz - position;
        float distance = length(offset);
        toLight = offset / max(distance, 0.0001);
        attenuation = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * distance +
                             gl_LightSource[i].quadraticAttenuation * distance * distance);
        if (gl_LightSource[i].spotCutoff <= 90.0) {
            float along = dot(-toLight, normalize(gl_LightSource[i].spotDirection));
            attenuation *= along < gl_LightSource[i].spotCosCutoff ? 0.0 : pow(along, gl_LightSource[i].spotExponent);
        }
    }
    float diffuse = max(dot(normal, toLight), 0.0);
    return attenuation * (gl_LightSource[i].ambient.rgb + diffuse * gl_LightSource[i].diffuse.rgb);
}

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    vec2 grid = gl_Vertex.xy * gridScale;
    mapCoord = (effect * vec4(grid * 2.0 - 1.0, 0.0, 1.0)).xy;
    patternCoord = gl_Vertex.xy * patternScale;
    fogDistance = abs(eye.z);
    if (lit > 0.5) {
        vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
        vec3 light = gl_LightModel.ambient.rgb;
        for (int i = 0; i < 8; ++i)
            if (lightOn[i] > 0.5) light += LightFrom(i, eye.xyz, normal);
        shade = min(light, vec3(1.0));
    } else {
        shade = vec3(1.0);
    }
}
