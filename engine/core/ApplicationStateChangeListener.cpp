/*
 * Keeps the application's listener set in step with listener lifetimes.
 */
#include "engine/core/ApplicationStateChangeListener.h"

#include "engine/core/Application.h"

namespace TorvEngine {

ApplicationStateChangeListener::ApplicationStateChangeListener(Application* application)
    : m_application(application)
{
    // The derived part is not built yet, so a notification arriving now would reach the base
    // versions.
    if (m_application != nullptr)
        m_application->AddStateChangeListener(this);
}

ApplicationStateChangeListener::~ApplicationStateChangeListener()
{
    if (m_application != nullptr)
        m_application->RemoveStateChangeListener(this);
}

} // namespace TorvEngine
