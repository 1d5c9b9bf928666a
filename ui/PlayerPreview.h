#pragma once
// PlayerPreview: the model of one character under its own transform: the character in use when it becomes
// active, then whichever character the characters asset announces (a selection or a preview). It keeps at most
// one model, and a character already shown is not built again.
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"

class PlayerPreview : public engine::Behaviour {
public:
    using CharacterPtr = std::shared_ptr<CharacterData>;

    engine::Ref<engine::GameObject> characterGo;  // the model shown, a child of this transform

    // The character whose model is shown (null before the first).
    const CharacterPtr& shownCharacter() const { return characterData_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCharacterChanged(CharacterPtr character, std::vector<CharacterPtr> unlocked);
    CharacterPtr characterData_;
};
