#version 120
// Skinning on the device. Every vertex is moved by at most four bones of the
// palette the mesh node hands over, with the weights of its skin:
//   position = sum of weight * (bone matrix * rest position)
// exactly as the engine's CPU path computes it (the weighted sum is not
// divided by the sum of the weights). Unlit: the colour is the one the node
// set, as the fixed-function path draws it.
//   bones       the palette: one matrix per bound bone, then the identity
//   boneIndex   four palette indices per vertex (bytes)
//   boneWeight  their four weights

uniform mat4 bones[64];
attribute vec4 boneIndex;
attribute vec4 boneWeight;

void main() {
    mat4 blend = bones[int(boneIndex.x)] * boneWeight.x + bones[int(boneIndex.y)] * boneWeight.y +
                 bones[int(boneIndex.z)] * boneWeight.z + bones[int(boneIndex.w)] * boneWeight.w;
    vec4 position = vec4((blend * vec4(gl_Vertex.xyz, 1.0)).xyz, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * position;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
}
