#pragma once

namespace App {

class InstanceEntity;

// Told about every change of one instance, with a mask of the change bits of
// InstanceEntity. The instance's own components implement it; they live and
// die with the same level as the instance, so a listener is never removed.
class InstanceEntityChangeListener {
public:
    // Keeps the instance and registers with it; a null instance throws
    // TorvUtil::ArgumentNullException.
    explicit InstanceEntityChangeListener(InstanceEntity* instance);
    // Does not unregister: the instance dies with the same level.
    virtual ~InstanceEntityChangeListener();

    InstanceEntityChangeListener(const InstanceEntityChangeListener&) = delete;
    InstanceEntityChangeListener& operator=(const InstanceEntityChangeListener&) = delete;

    // Called inside the setter that made the change, after the instance's
    // bounds are current.
    virtual void OnInstanceEntityChanged(int mask) = 0;

    InstanceEntity* GetObservedInstance() const { return m_observed; }

private:
    InstanceEntity* m_observed;
};

}  // namespace App
