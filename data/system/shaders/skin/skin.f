#version 120
// Skinning on the device: the colour the vertex program passed on.

void main() {
    gl_FragColor = gl_Color;
}
