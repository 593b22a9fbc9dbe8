#pragma once

#include <SFML/Window/GlResource.hpp>

namespace TorvEngine {

// Holds the window library's shared OpenGL context for as long as it lives.
// Without it the shared context dies whenever the window is re-created, and
// every texture with it.
class SharedGlContext : private sf::GlResource {
public:
    SharedGlContext() = default;
    SharedGlContext(const SharedGlContext&) = delete;
    SharedGlContext& operator=(const SharedGlContext&) = delete;
};

} // namespace TorvEngine
