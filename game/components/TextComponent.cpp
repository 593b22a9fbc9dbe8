#include "game/components/TextComponent.h"

#include "engine/core/Exceptions.h"
#include "engine/core/PlainCause.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextLine.h"
#include "game/components/CameraComponent.h"
#include "game/components/FontPixelSize.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"

#include <GL/gl.h>

#include <algorithm>

namespace App {

namespace {

const char* const DefaultFace = "VeraBd";
constexpr int DefaultFontSize = 9;

// The atlas width when the driver does not say, as the font assumes.
constexpr GLint DefaultMaxTextureSize = 1024;

// A face is a file name in the font folder; one that names a path could reach
// any file the program can read.
void CheckFaceIsAFileName(const std::string& face)
{
    if (face.find("..") != std::string::npos || face.find_first_of("/\\") != std::string::npos) {
        throw TorvUtil::InvalidDataException("Font face is not a file name in Media/Font: '" + face + "'");
    }
}

int MaxTextureSize()
{
    GLint size = DefaultMaxTextureSize;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

int FontCharacterGlyphs()
{
    static const int count = FontPixelSize::CountGlyphs(TorvEngine::FontCharacters);
    return count;
}

// Where a box of `extent` sits inside the rectangle centre +- half when the
// point at fraction `anchor` of each lies on the other's.
float Anchored(float anchor, float centre, float half, float extent)
{
    return (1.0f - anchor) * (centre - half) + anchor * (centre + half - extent);
}

}  // namespace

TextComponent::TextComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance),
      InstanceEntityChangeListener(instance),
      TorvEngine::ApplicationStateChangeListener(levelRuntime->GetApplication())
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, ActivatePriority);
}

TextComponent::~TextComponent() = default;

float TextComponent::CameraScale() const
{
    const CameraComponent* camera = GetLevelRuntime()->GetCamera();
    return camera != nullptr ? camera->GetScale() : 1.0f;
}

void TextComponent::MakeTextObjects(float scale)
{
    const ParameterSet& parameters = GetInstance()->GetParameters();
    const std::string face = parameters.GetString("fontFace", DefaultFace);
    const int fontSize = parameters.GetInt("fontSize", DefaultFontSize);
    CheckFaceIsAFileName(face);
    const boost::filesystem::path path = GetLevelRuntime()->GetMediaPath("Media/Font/" + face + ".ttf");
    const int pixelSize =
        FontPixelSize::Clamp(static_cast<float>(fontSize) * scale, FontCharacterGlyphs(), MaxTextureSize());
    // Built before anything is replaced, so a font that fails leaves the old text.
    std::shared_ptr<TorvEngine::Font> font;
    try {
        font = TorvEngine::Font::Get(path, pixelSize, TorvEngine::FontCharacters);
    } catch (const std::exception& error) {
        TorvUtil::RethrowNamingFile("Font file", path, error);
    }
    m_line = std::make_unique<TorvEngine::TextLine>(font, scale);
    m_block = std::make_unique<TorvEngine::TextBlock>(font, scale);
    m_font = std::move(font);
    m_pixelSize = pixelSize;
}

void TextComponent::OnActivate()
{
    const float scale = CameraScale();
    const ParameterSet& parameters = GetInstance()->GetParameters();
    const bool multiline = parameters.GetInt("multiline", 0) != 0;
    MakeTextObjects(scale);
    m_multiline = multiline;
    m_anchorX = parameters.GetFloat("anchorX", 0.0f);
    m_anchorY = parameters.GetFloat("anchorY", 0.0f);
    m_text = parameters.GetString("text", "");
    m_colour = parameters.GetColour("colour", Colour{255, 255, 255, 255});
    // The text starts opaque whatever the parameter's alpha.
    m_colour.a = 255;
    Rebuild();

    m_node.reset();
    m_node = CreateLayerNode(GetTextBounds(), this);
}

void TextComponent::SetText(const std::string& text)
{
    if (!IsActive()) {
        return;
    }
    m_text = text;
    Rebuild();
    UpdateRenderNode();
}

void TextComponent::SetAlpha(float alpha)
{
    if (!IsActive()) {
        return;
    }
    // Held within 0..1 (NaN as 0): a byte would wrap, so a fade that overshot
    // would turn the text nearly clear.
    const float held = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    m_colour.a = static_cast<unsigned char>(held * 255.0f);
    Rebuild();
}

b2AABB TextComponent::GetTextBounds() const
{
    const InstanceEntity* instance = GetInstance();
    const b2Vec2 c = instance->GetPosition();
    const b2Vec2 h = instance->GetScaledSize();
    b2AABB box;
    if (m_multiline) {
        box.lowerBound = c - h;
        box.upperBound = c + h;
        return box;
    }
    const b2Vec2 size = m_line != nullptr ? m_line->GetSize() : b2Vec2(0.0f, 0.0f);
    box.lowerBound.Set(Anchored(m_anchorX, c.x, h.x, size.x), Anchored(m_anchorY, c.y, h.y, size.y));
    box.upperBound = box.lowerBound + size;
    return box;
}

void TextComponent::Rebuild()
{
    if (!IsActive()) {
        return;
    }
    if (m_multiline) {
        RebuildBlock();
    } else {
        RebuildLine();
    }
}

void TextComponent::RebuildBlock()
{
    const b2Vec2 c = GetInstance()->GetPosition();
    const b2Vec2 h = GetInstance()->GetScaledSize();
    m_block->SetAlignment(m_anchorX);
    m_block->SetWidth(2.0f * h.x);
    m_block->SetColour(m_colour);
    m_block->SetText(m_text);
    const b2Vec2 size = m_block->GetSize();
    m_block->SetPosition(Anchored(m_anchorX, c.x, h.x, size.x), Anchored(m_anchorY, c.y, h.y, size.y));
}

void TextComponent::RebuildLine()
{
    const b2Vec2 c = GetInstance()->GetPosition();
    const b2Vec2 h = GetInstance()->GetScaledSize();
    m_line->SetText(m_text);
    m_line->SetAnchor(m_anchorX, m_anchorY);
    m_line->SetPosition(Anchored(m_anchorX, c.x, h.x, 0.0f), Anchored(m_anchorY, c.y, h.y, 0.0f));
    m_line->SetColour(m_colour);
}

void TextComponent::UpdateRenderNode()
{
    if (m_node) {
        m_node->SetBounds(GetTextBounds());
        m_node->SetDepth(GetInstance()->GetDepth());
    }
}

void TextComponent::OnInstanceEntityChanged(int mask)
{
    Rebuild();
    if (mask & InstanceEntity::ChangedBounds) {
        UpdateRenderNode();
    }
}

void TextComponent::Render(TorvRenderer::Renderer* renderer)
{
    if (!GetInstance()->IsVisible() || !IsActive()) {
        return;
    }
    if (m_multiline) {
        m_block->Render(renderer);
    } else {
        m_line->Render(renderer);
    }
}

void TextComponent::OnResized(const TorvEngine::ScreenSize& size)
{
    // Before activation there is nothing to rasterise; activation takes the
    // camera's scale as it is then.
    if (!IsActive()) {
        return;
    }
    float scale = 1.0f;
    if (CameraComponent* camera = GetLevelRuntime()->GetCamera()) {
        // The camera may hear of the resize after this component does.
        camera->OnResized(size);
        scale = camera->GetScale();
    }
    MakeTextObjects(scale);
    Rebuild();
}

}  // namespace App
