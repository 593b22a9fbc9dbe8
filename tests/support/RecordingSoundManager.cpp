/*
 * Implements the sound interface on top of a list and a frame counter that belong to the caller.
 * Volume is stored and handed back but affects no recorded sound; pitch and listener position are
 * dropped.
 */
#include "support/RecordingSoundManager.h"

namespace TestSupport {

RecordingSoundManager::RecordingSoundManager(std::vector<PlayedSound>& played, const int& frame)
    : m_played(played), m_frame(frame)
{
}

bool RecordingSoundManager::IsLoaded(const std::string& name) const
{
    return m_loaded.count(name) != 0;
}

void RecordingSoundManager::Load(const std::string& name, const std::string& /*path*/)
{
    m_loaded.insert(name);
}

void RecordingSoundManager::Play(const std::string& name, const b2Vec2& position, float /*pitch*/, float volume)
{
    m_played.push_back({name, position, volume, m_frame});
}

void RecordingSoundManager::SetListenerPosition(const b2Vec2& /*position*/)
{
}

void RecordingSoundManager::SetVolume(float volume)
{
    m_volume = volume;
}

}  // namespace TestSupport
