#version 120
// Helper shapes (sphere and cylinder nodes): the surface is drawn faint where
// it faces the eye and strong along its outline, so a helper marks a volume
// without hiding what lies inside it.
//
// Inputs: the fixed-function vertex, normal and colour (the node's colour).

varying vec3 vNormal;  // eye space
varying vec3 vToEye;   // eye space, from the surface to the eye
varying vec4 vColor;

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    // The generated meshes may come without normals; a helper shape is
    // centred on its origin, so the position is a usable normal then.
    vec3 normal = dot(gl_Normal, gl_Normal) > 0.0 ? gl_Normal : gl_Vertex.xyz;
    vNormal = gl_NormalMatrix * normal;
    vToEye = -eyePosition.xyz;
    vColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
