#include "support/GlTestContext.h"

#include <SFML/Window/Context.hpp>

namespace TestSupport {

void ActivateGlTestContext()
{
    static sf::Context* const context =
        new sf::Context(sf::ContextSettings(24, 8, 0), GlTestContextSize, GlTestContextSize);
    context->setActive(true);
}

} // namespace TestSupport
