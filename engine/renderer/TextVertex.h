#pragma once

namespace TorvEngine {

// One corner of a glyph quad as the text mesh hands it to OpenGL: position in
// layout units from the line's bottom-left corner, atlas coordinates, colour.
struct TextVertex {
    float x;
    float y;
    float u;
    float v;
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};
static_assert(sizeof(TextVertex) == 20);

} // namespace TorvEngine
