/*
 * Turns raw key events into changes of a stored up or down state and calls the observers for those
 * changes alone. As the state is written before the calls, a callback that repeats the event has
 * no effect. Observers are called in pointer order, not in order of registration.
 */
#include "engine/input/Keyboard.h"

#include "engine/input/KeyboardObserver.h"

#include <algorithm>
#include <vector>

namespace TorvEngine {

Keyboard::Keyboard() = default;

Keyboard::~Keyboard()
{
    // Clears the back pointer so that a later observer destructor skips RemoveObserver.
    for (KeyboardObserver* observer : m_observers)
        observer->m_keyboard = nullptr;
}

void Keyboard::KeyPressed(int key, float time)
{
    int& state = m_keyStates[key];
    if (state == 1)
        return;
    state = 1;
    for (KeyboardObserver* observer : m_observers)
        observer->OnKeyPressed(key, time);
}

void Keyboard::KeyReleased(int key, float time)
{
    int& state = m_keyStates[key];
    if (state == 0)
        return;
    state = 0;
    for (KeyboardObserver* observer : m_observers)
        observer->OnKeyReleased(key, time);
}

void Keyboard::ReleaseAll(float time)
{
    // Sorted so that observers hear the releases in the same order every run.
    std::vector<int> down;
    for (const auto& [key, state] : m_keyStates) {
        if (state == 1)
            down.push_back(key);
    }
    std::sort(down.begin(), down.end());
    // Going through KeyReleased skips a key that an observer has already released during this
    // loop.
    for (int key : down)
        KeyReleased(key, time);
}

void Keyboard::Update(const TorvUtil::TimeStep& ts)
{
    for (KeyboardObserver* observer : m_observers)
        observer->Update(ts);
}

void Keyboard::AddObserver(KeyboardObserver* observer)
{
    m_observers.insert(observer);
}

void Keyboard::RemoveObserver(KeyboardObserver* observer)
{
    m_observers.erase(observer);
}

} // namespace TorvEngine
