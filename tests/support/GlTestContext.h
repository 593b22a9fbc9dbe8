#pragma once

namespace TestSupport {

// Side of the offscreen framebuffer of the test context, in pixels.
constexpr int GlTestContextSize = 64;

// Makes the process's one OpenGL test context current, creating it on first
// use. It is never destroyed: destroying the last context unloads Mesa's
// driver, whose own small leak then shows up in the sanitizer build without a
// module name to suppress it by.
void ActivateGlTestContext();

// Makes the test context current with its whole framebuffer as the viewport,
// a projection of one unit a pixel from the lower-left corner (depths -100 to
// 100) and the identity as model-view matrix.
void ActivateGlTestContextInPixels();

} // namespace TestSupport
