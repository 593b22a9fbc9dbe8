#pragma once

#include <SFML/System/Vector2.hpp>

namespace TorvEngine {

// Where a window that is not full screen goes on a screen: centred, or at
// the screen's left or top edge along an axis on which it is larger than the
// screen, so that its top-left corner (title bar, close box) stays in reach.
// The window library's own choice on X11 centres the height against the
// screen's width, which puts part of the window off a wide screen.
sf::Vector2i CentredWindowPosition(const sf::Vector2u& screen, const sf::Vector2u& window);

} // namespace TorvEngine
