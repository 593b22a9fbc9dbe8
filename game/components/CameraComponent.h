#pragma once

#include "engine/core/ApplicationStateChangeListener.h"
#include "game/components/InstanceComponent.h"
#include "game/model/MemObject.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

namespace TorvRenderer {
class Renderer;
}

namespace App {

class LevelLayerEntity;

// Maps the level's world (pixels, y up) onto the window: a whole-number zoom
// whenever the window is at least 320 pixels high (exactly 320 world units
// tall below that), where each layer's view is centred (parallax, or a layer
// of its own size scrolled across the level), and the OpenGL matrices while a
// layer is drawn. The camera instance's position is the camera's position.
// Ready once constructed; follows every resize of the window.
class CameraComponent : public InstanceComponent,
                        public MemObject,
                        private TorvEngine::ApplicationStateChangeListener {
public:
    // Windows at least this high get a whole-number zoom.
    static constexpr float BaseHeight = 320.0f;

    // Registers with the level's application and takes its current size.
    CameraComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);

    // Recomputes the zoom and the view for a window of this size. A size
    // without a positive width and height (a minimised window) is ignored:
    // the camera keeps the mapping it had.
    void OnResized(const TorvEngine::ScreenSize& size) override;

    // Screen pixels per world unit; 1 until the first real size.
    float GetScale() const { return m_scale; }
    float GetInverseScale() const { return m_inverseScale; }
    // The window's size as last taken.
    TorvEngine::ScreenSize GetScreenSize() const { return m_screenSize; }
    // Half the world extent that the window shows.
    b2Vec2 GetViewHalfSize() const;

    // The world point shown in the middle of the window for the layer; the
    // camera's own position for no layer. A layer with a size of its own on
    // an axis scrolls across that size while the camera crosses the level,
    // never showing beyond its edges (on an axis where the level has no
    // size, it stays at its low edge); otherwise the layer's parallax blends
    // between a fixed point and the camera.
    b2Vec2 GetViewCentre(const LevelLayerEntity* layer) const;
    // The world box the window shows for the layer.
    b2AABB GetViewRect(const LevelLayerEntity* layer) const;
    // The window pixel (origin bottom-left, y up) at which the world point of
    // the layer is shown.
    b2Vec2 WorldToScreen(const b2Vec2& point, const LevelLayerEntity* layer) const;

    // Pushes the projection and model-view matrices and sets them up for the
    // layer, its centre snapped to whole screen pixels. The renderer is not used.
    void BeginRender(TorvRenderer::Renderer* renderer, const LevelLayerEntity* layer);
    // Pops both matrices again.
    void EndRender(TorvRenderer::Renderer* renderer);

private:
    float m_scale = 1.0f;
    float m_inverseScale = 1.0f;
    TorvEngine::ScreenSize m_screenSize{0.0f, 0.0f};
    b2AABB m_view{{0.0f, 0.0f}, {0.0f, 0.0f}};
};

}  // namespace App
