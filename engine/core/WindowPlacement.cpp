/*
 * Computes a window's centred position, each axis independently of the other.
 */
#include "engine/core/WindowPlacement.h"

namespace TorvEngine {

namespace {

int CentredOffset(unsigned screen, unsigned window)
{
    // Must precede the unsigned subtraction, which would wrap for a larger window; 1920 and 1024
    // give 448.
    if (window >= screen)
        return 0;
    return static_cast<int>((screen - window) / 2);
}

} // namespace

sf::Vector2i CentredWindowPosition(const sf::Vector2u& screen, const sf::Vector2u& window)
{
    return {CentredOffset(screen.x, window.x), CentredOffset(screen.y, window.y)};
}

} // namespace TorvEngine
