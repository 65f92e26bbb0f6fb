#include "platform/threading/DesktopActivityRegistry.h"

DesktopActivityRegistry &DesktopActivityRegistry::shared()
{
    static DesktopActivityRegistry instance;
    return instance;
}

QUuid DesktopActivityRegistry::add(CancelAction cancel)
{
    const QUuid id = QUuid::createUuid();
    m_activities.insert(id, std::move(cancel));
    Q_EMIT changed();
    return id;
}

void DesktopActivityRegistry::remove(const QUuid &id)
{
    if (m_activities.remove(id) > 0)
        Q_EMIT changed();
}

void DesktopActivityRegistry::cancelAll()
{
    const QList<CancelAction> snapshot = m_activities.values();
    for (const CancelAction &cancel : snapshot) {
        if (cancel)
            cancel();
    }
}

DesktopActivityRegistry::Registration::Registration(CancelAction cancel, DesktopActivityRegistry &registry)
    : m_registry(registry)
    , m_id(registry.add(std::move(cancel)))
{ }

DesktopActivityRegistry::Registration::~Registration()
{
    m_registry.remove(m_id);
}

#include "moc_DesktopActivityRegistry.cpp"
