#pragma once

#include "engine/core/ApplicationStateChangeListener.h"
#include "engine/core/Colour.h"
#include "engine/renderer/IRenderNodeDelegate.h"
#include "game/components/InstanceComponent.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/MemObject.h"

#include <box2d/b2_collision.h>

#include <memory>
#include <string>

namespace TorvEngine {
class Font;
class TextBlock;
class TextLine;
}

namespace TorvRenderer {
class RenderNode;
}

namespace App {

// Shows a text at an instance: one line, or a block word-wrapped to the
// instance's width. The font is rasterised at the font size times the level
// camera's scale, so the text keeps its size in world units and stays sharp at
// every window size, and again on every resize. Two anchor fractions place the
// text inside the instance's rectangle; the text follows the instance and can
// be changed and faded by behaviours. Its parameters are read at activation,
// after the instance's reset; until then it shows nothing and ignores changes.
// An instance without a layer gets no node and is never drawn.
class TextComponent : public InstanceComponent,
                      public MemObject,
                      private InstanceEntityChangeListener,
                      private TorvRenderer::IRenderNodeDelegate,
                      private TorvEngine::ApplicationStateChangeListener {
public:
    using Colour = TorvUtil::Colour<unsigned char>;

    // Registers with the instance and the application and queues the activation.
    TextComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    // Deletes the text objects and the node and lets the font go.
    ~TextComponent() override;

    // Shows this text from now on. Does nothing before activation, which
    // takes the "text" parameter. A multi-line text with a control character
    // other than a line feed throws NotSupportedException.
    void SetText(const std::string& text);
    // Fades the text: alpha 0 (clear) to 1 (opaque), truncated to a byte;
    // values outside 0..1 are held within it. Does nothing before activation.
    void SetAlpha(float alpha);
    // The box the text covers in world units: the instance's rectangle for a
    // block, the line's own box where it is placed for a single line (an
    // empty box at the rectangle's bottom-left corner before activation).
    b2AABB GetTextBounds() const;

    bool IsActive() const { return m_line != nullptr; }
    bool IsMultiline() const { return m_multiline; }
    const std::string& GetText() const { return m_text; }
    const Colour& GetColour() const { return m_colour; }
    // The size the font was last rasterised at, pixels; 0 before activation.
    int GetPixelSize() const { return m_pixelSize; }
    const std::shared_ptr<TorvEngine::Font>& GetFont() const { return m_font; }
    // Null before activation.
    const TorvEngine::TextLine* GetLine() const { return m_line.get(); }
    const TorvEngine::TextBlock* GetBlock() const { return m_block.get(); }
    TorvRenderer::RenderNode* GetRenderNode() const { return m_node.get(); }

private:
    void OnActivate();
    void OnInstanceEntityChanged(int mask) override;
    void Render(TorvRenderer::Renderer* renderer) override;
    void OnResized(const TorvEngine::ScreenSize& size) override;

    // The camera's scale, or 1 for a level without camera.
    float CameraScale() const;
    // Loads the face the parameters name at the font size times `scale` and
    // makes a new line and block over it.
    void MakeTextObjects(float scale);
    // Lays the selected text object out again where the instance stands now.
    void Rebuild();
    void RebuildBlock();
    void RebuildLine();
    void UpdateRenderNode();

    std::unique_ptr<TorvRenderer::RenderNode> m_node;
    std::shared_ptr<TorvEngine::Font> m_font;
    std::unique_ptr<TorvEngine::TextLine> m_line;
    std::unique_ptr<TorvEngine::TextBlock> m_block;
    bool m_multiline = false;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    Colour m_colour{255, 255, 255, 255};
    std::string m_text;
    int m_pixelSize = 0;
};

}  // namespace App
