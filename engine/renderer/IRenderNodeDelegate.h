#pragma once

namespace TorvRenderer {

class Renderer;

// What draws a render node when its box is in view.
class IRenderNodeDelegate {
public:
    virtual ~IRenderNodeDelegate() {}

    virtual void Render(Renderer* renderer) = 0;
};

} // namespace TorvRenderer
