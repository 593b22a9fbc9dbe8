#pragma once

#include <utility>

namespace TorvEngine {

class Application;

// The window's size in pixels: width, height.
using ScreenSize = std::pair<float, float>;

// Hears about the application's life cycle. Registers itself with the
// application given to the constructor (when not null) and unregisters in
// its destructor, so it must not outlive that application.
class ApplicationStateChangeListener {
public:
    explicit ApplicationStateChangeListener(Application* application);
    virtual ~ApplicationStateChangeListener();

    ApplicationStateChangeListener(const ApplicationStateChangeListener&) = delete;
    ApplicationStateChangeListener& operator=(const ApplicationStateChangeListener&) = delete;

    virtual void OnStarted() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnTerminating() {}
    // The window was re-created: OpenGL state is back at its defaults.
    virtual void OnGraphicsReset() {}
    virtual void OnResized(const ScreenSize& /*size*/) {}

protected:
    Application* GetApplication() const { return m_application; }

private:
    Application* m_application;
};

} // namespace TorvEngine
