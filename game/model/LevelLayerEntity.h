#pragma once

#include "engine/renderer/RenderScene.h"
#include "game/model/Entity.h"
#include "game/model/MemObject.h"

#include <box2d/b2_math.h>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// One layer of a level: the render scene its objects draw into, how it
// scrolls against the camera, and whether it is drawn, clipped or disabled.
class LevelLayerEntity : public Entity, public MemObject {
public:
    // The default layer: null id, drawn, not clipped, uses its view size,
    // alpha 1, all vectors zero.
    explicit LevelLayerEntity(Runtime* owner);
    // Reads the record: id, parameters, parallax, size, view size, the flags
    // clipped, disabled, visible and uses-view-size, then alpha.
    LevelLayerEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;

    TorvRenderer::RenderScene* GetRenderScene();
    b2Vec2 GetParallax() const;
    b2Vec2 GetSize() const;
    b2Vec2 GetViewSize() const;
    // While the layer is drawn, drawing is cut to the level's rectangle.
    bool IsClipped() const;
    // Every instance on a disabled layer counts as disabled.
    bool IsDisabled() const;
    bool IsVisible() const;
    // The camera places the layer by half its view size instead of its own.
    bool UsesViewSize() const;
    // Multiplies the alpha of what is drawn on the layer.
    float GetAlpha() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    TorvRenderer::RenderScene m_renderScene;
    b2Vec2 m_parallax;
    b2Vec2 m_size;
    b2Vec2 m_viewSize;
    bool m_clipped;
    bool m_disabled;
    bool m_visible;
    bool m_usesViewSize;
    float m_alpha;
};

}  // namespace App
