/*
 * Turns the window's size and the camera instance's position into what each layer shows. OnResized
 * derives the zoom and a view box centred on the origin, which the other methods share;
 * GetViewCentre then places that box for a layer. Culling boxes, point mapping and the OpenGL
 * matrices all start from that centre, but only BeginRender snaps it. BeginRender and EndRender
 * must be called in pairs, since one pushes the matrices that the other pops.
 */
#include "game/components/CameraComponent.h"

#include "engine/core/Application.h"
#include "engine/core/FloatMath.h"
#include "engine/renderer/Renderer.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"

#include <GL/gl.h>

#include <cmath>

namespace App {

namespace {

// x mapped from a..b onto c..d without clamping; an empty range a..b maps
// everything onto c.
float MapRangeUnclamped(float a, float b, float x, float c, float d)
{
    if (a == b) {
        return c;
    }
    const double t = static_cast<float>((static_cast<double>(x) - a) / (static_cast<double>(b) - a));
    return static_cast<float>((1.0 - t) * c + t * d);
}

// The centre of a layer on one axis. cameraHalf: the camera's half view;
// layerHalf: the half view the layer is placed by.
float LayerCentre(float position, float cameraHalf, float layerHalf, float levelSize, float layerSize,
                  float parallax)
{
    if (layerSize > 0.0f) {
        // A level without size on the axis leaves the ratio undefined: the
        // layer stays at its low edge.
        const float t = levelSize > 0.0f ? position / levelSize : 0.0f;
        // The centre moves between the points where the view touches the layer's two edges. With a
        // camera half of 200 and a layer of 1000 that is 200 to 800, so position 500 in a level of
        // 2000 gives 350.
        return TorvUtil::Lerp(cameraHalf, layerSize - cameraHalf, t);
    }
    // Parallax 1 follows the camera and 0 stays at layerHalf; 0.5 with a layerHalf of 200 and
    // position 600 gives 400.
    return (1.0f - parallax) * layerHalf + parallax * position;
}

TorvEngine::ScreenSize InitialSize(LevelRuntime* levelRuntime)
{
    TorvEngine::Application* application = levelRuntime->GetApplication();
    return application ? application->GetScreenSize() : TorvEngine::ScreenSize{0.0f, 0.0f};
}

}  // namespace

CameraComponent::CameraComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance),
      TorvEngine::ApplicationStateChangeListener(levelRuntime->GetApplication())
{
    // Without an application the size is 0 by 0, which OnResized ignores, so the scale stays 1 and
    // the view empty until a real resize.
    OnResized(InitialSize(levelRuntime));
}

void CameraComponent::OnResized(const TorvEngine::ScreenSize& size)
{
    const float width = size.first;
    const float height = size.second;
    // Written so that NaN is refused too.
    if (!(width > 0.0f && height > 0.0f)) {
        return;
    }
    m_screenSize = size;
    m_view.lowerBound.Set(-0.5f * width, -0.5f * height);
    m_view.upperBound.Set(0.5f * width, 0.5f * height);
    const float ratio = height / BaseHeight;
    // A height of 800 gives ratio 2.5 and zoom 2, so 400 world units are visible; a height of 240
    // gives zoom 0.75 and exactly 320 units.
    m_scale = height >= BaseHeight ? TorvUtil::Max(1.0f, std::floor(ratio)) : ratio;
    m_inverseScale = 1.0f / m_scale;
    m_view.lowerBound *= m_inverseScale;
    m_view.upperBound *= m_inverseScale;
}

b2Vec2 CameraComponent::GetViewHalfSize() const
{
    // The view box is symmetric about the origin, so its upper corner is also its half size.
    return m_view.upperBound;
}

b2Vec2 CameraComponent::GetViewCentre(const LevelLayerEntity* layer) const
{
    const b2Vec2 position = GetInstance()->GetPosition();
    if (!layer) {
        return position;
    }
    const b2Vec2 half = GetViewHalfSize();
    const b2Vec2 layerHalf = layer->UsesViewSize() ? 0.5f * layer->GetViewSize() : half;
    const LevelEntity* level = GetLevelRuntime()->GetLevelEntity();
    const b2Vec2 levelSize = level ? level->GetSize() : b2Vec2(0.0f, 0.0f);
    const b2Vec2 layerSize = layer->GetSize();
    const b2Vec2 parallax = layer->GetParallax();
    return b2Vec2(LayerCentre(position.x, half.x, layerHalf.x, levelSize.x, layerSize.x, parallax.x),
                  LayerCentre(position.y, half.y, layerHalf.y, levelSize.y, layerSize.y, parallax.y));
}

b2AABB CameraComponent::GetViewRect(const LevelLayerEntity* layer) const
{
    const b2Vec2 centre = GetViewCentre(layer);
    const b2Vec2 half = GetViewHalfSize();
    b2AABB rect;
    rect.lowerBound = centre - half;
    rect.upperBound = centre + half;
    return rect;
}

b2Vec2 CameraComponent::WorldToScreen(const b2Vec2& point, const LevelLayerEntity* layer) const
{
    // Uses the unsnapped centre, so the result can differ from where BeginRender draws the point
    // by up to half a screen pixel on each axis.
    const b2Vec2 relative = point - GetViewCentre(layer);
    return b2Vec2(
        MapRangeUnclamped(m_view.lowerBound.x, m_view.upperBound.x, relative.x, 0.0f, m_screenSize.first),
        MapRangeUnclamped(m_view.lowerBound.y, m_view.upperBound.y, relative.y, 0.0f, m_screenSize.second));
}

void CameraComponent::BeginRender(TorvRenderer::Renderer* /*renderer*/, const LevelLayerEntity* layer)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    TorvRenderer::glOrthof(m_view.lowerBound.x, m_view.upperBound.x, m_view.lowerBound.y, m_view.upperBound.y,
                           -100.0f, 100.0f);
    // Snapped to whole screen pixels, so that textures are not resampled
    // between pixels while the view scrolls.
    const b2Vec2 centre = GetViewCentre(layer);
    // At zoom 2 a centre of 10.3 becomes 20.6, rounds to 21 screen pixels and returns as 10.5
    // world units.
    const float x = TorvUtil::Round(centre.x * m_scale) * m_inverseScale;
    const float y = TorvUtil::Round(centre.y * m_scale) * m_inverseScale;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(-x, -y, 0.0f);
}

void CameraComponent::EndRender(TorvRenderer::Renderer* /*renderer*/)
{
    // Each pop acts on the stack of the current matrix mode, so the mode is chosen before each
    // one. Model-view is left current.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace App
