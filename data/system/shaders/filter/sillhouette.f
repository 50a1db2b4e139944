#version 120
// Outline shading of the helper shapes: the alpha rises from a faint fill
// where the surface faces the eye to the full colour at grazing angles.

varying vec3 vNormal;
varying vec3 vToEye;
varying vec4 vColor;

const float kFill = 0.15;     // share of the colour's alpha facing the eye
const float kSharpness = 2.0; // how tight the outline is

void main()
{
    vec3 normal = normalize(vNormal);
    vec3 toEye = normalize(vToEye);
    // Both faces of a shape are drawn: the back faces outline it as well.
    float facing = abs(dot(normal, toEye));
    float rim = pow(1.0 - facing, kSharpness);
    float alpha = vColor.a * mix(kFill, 1.0, rim);
    gl_FragColor = vec4(vColor.rgb * mix(0.6, 1.0, rim), alpha);
}
