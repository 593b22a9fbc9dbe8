#pragma once

#include <box2d/box2d.h>

namespace TorvRenderer {

class IRenderNodeDelegate;
class RenderScene;
class Renderer;

// A box with a depth in a layer's render scene, drawn by its delegate when the
// box meets the view. Owned by the object that draws it, not by the scene; a
// node outlives its scene safely (it is then simply unregistered).
class RenderNode {
public:
    // Registers the node in `scene` unless it is null. The delegate starts null.
    RenderNode(RenderScene* scene, const b2AABB& box, int depth);
    ~RenderNode();

    RenderNode(const RenderNode&) = delete;
    RenderNode& operator=(const RenderNode&) = delete;

    void SetDelegate(IRenderNodeDelegate* delegate) { m_delegate = delegate; }

    // Stores the box and moves the node in its scene, if it still has one.
    void SetBounds(const b2AABB& box);
    const b2AABB& GetBounds() const { return m_box; }

    // Lower depths are drawn first; takes effect at the next render.
    void SetDepth(int depth) { m_depth = depth; }
    int GetDepth() const { return m_depth; }

    // Lets the delegate draw, when there is one.
    void Draw(Renderer* renderer);

    RenderScene* GetScene() const { return m_scene; }
    int GetProxyId() const { return m_proxyId; }

private:
    friend class RenderScene;

    RenderScene* m_scene;
    int m_proxyId = -1;
    IRenderNodeDelegate* m_delegate = nullptr;
    b2AABB m_box;
    int m_depth;
};

} // namespace TorvRenderer
