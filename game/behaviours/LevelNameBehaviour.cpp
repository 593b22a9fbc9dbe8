/*
 * Fills in a sign's text once, in a deferred call queued by the constructor, and then sizes the
 * background plate from the text's measured bounds.
 */
#include "game/behaviours/LevelNameBehaviour.h"

#include "game/components/TextComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/LevelRuntime.h"

#include <string>

namespace App {

LevelNameBehaviour::LevelNameBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                       SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

LevelNameBehaviour::~LevelNameBehaviour() = default;

void LevelNameBehaviour::OnActivate()
{
    TextComponent* text = GetInstance()->GetTextComponent();
    if (text == nullptr) {
        return;
    }
    const LevelEntity* level = GetLevelRuntime()->GetLevelEntity();
    // Without a level entity the text is cleared, and the plate is still resized below.
    text->SetText(level != nullptr ? level->GetParameters().GetString("prettyName", "") : std::string());

    InstanceEntity* plate = nullptr;
    GetInstanceParam(plate, "background");
    if (plate == nullptr) {
        return;
    }
    // Measured after SetText, so that the plate fits the new name.
    const b2AABB bounds = text->GetTextBounds();
    // The width is a half extent: text 100 pixels wide gives 50 + 6 = 56, a plate 112 across.
    plate->SetWidth((bounds.upperBound.x - bounds.lowerBound.x) * 0.5f + PlateMargin);
}

}  // namespace App
