#pragma once

#include "engine/audio/ISoundManager.h"

#include <box2d/b2_math.h>

#include <set>
#include <string>
#include <vector>

namespace TestSupport {

// One sound the game asked for.
struct PlayedSound {
    std::string name;
    // World pixels, where the instance stood when it asked.
    b2Vec2 position{0.0f, 0.0f};
    float volume = 0.0f;
    // The frame during which it was asked (the first frame is 1; 0 while the
    // game starts).
    int frame = 0;
};

// A sound manager that plays nothing and writes down what it is asked:
// the names loaded, and every sound played, whether its name was loaded or
// not, tagged with the frame the counter shows at that moment.
class RecordingSoundManager : public TorvAudio::ISoundManager {
public:
    // Both must outlive the manager.
    RecordingSoundManager(std::vector<PlayedSound>& played, const int& frame);

    // True once the name has been loaded.
    bool IsLoaded(const std::string& name) const override;
    // Keeps the name; the file is not opened.
    void Load(const std::string& name, const std::string& path) override;
    void Play(const std::string& name, const b2Vec2& position, float pitch, float volume) override;
    void SetListenerPosition(const b2Vec2& position) override;
    void SetVolume(float volume) override;
    float GetVolume() const override { return m_volume; }

private:
    std::vector<PlayedSound>& m_played;
    const int& m_frame;
    std::set<std::string> m_loaded;
    float m_volume = 1.0f;
};

}  // namespace TestSupport
