#include "core/services/files/MacFileImportInbox.h"

MacFileImportInbox &MacFileImportInbox::shared()
{
    static MacFileImportInbox instance;
    return instance;
}

MacFileImportInbox::MacFileImportInbox(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

MacFileImportInbox::~MacFileImportInbox() = default;

void MacFileImportInbox::enqueue(const QStringList &paths, const QString &toolID)
{
    QStringList combined;
    if (const auto existing = m_pending.value(toolID))
        combined = existing->urls();
    combined << paths;
    // The new lease starts access for every file before the old one ends its own.
    m_pending.insert(toolID, std::make_shared<MacFileImportLease>(combined));
    m_ready.remove(toolID);
    m_heldDeliveries.remove(toolID);

    const quint64 delivery = ++m_nextDelivery;
    m_deliveries.insert(toolID, delivery);
    m_clock.singleShot(deliveryDelayMs, this, [this, toolID, delivery] {
        if (m_deliveries.value(toolID) == delivery)
            deliver(toolID);
    });
}

void MacFileImportInbox::deliver(const QString &toolID)
{
    m_deliveries.remove(toolID);
    if (m_holds > 0) {
        m_heldDeliveries.insert(toolID);
        return;
    }
    m_ready.insert(toolID);
    Q_EMIT changed();
}

void MacFileImportInbox::hold()
{
    ++m_holds;
}

void MacFileImportInbox::release()
{
    if (m_holds == 0 || --m_holds > 0 || m_heldDeliveries.isEmpty())
        return;
    m_ready.unite(m_heldDeliveries);
    m_heldDeliveries.clear();
    Q_EMIT changed();
}

void MacFileImportInbox::clear()
{
    m_deliveries.clear();
    m_heldDeliveries.clear();
    m_ready.clear();
    m_pending.clear();
}

std::shared_ptr<MacFileImportLease> MacFileImportInbox::take(const QString &toolID)
{
    if (!m_ready.remove(toolID))
        return nullptr;
    return m_pending.take(toolID);
}

MacFileImportInboxConsumer::MacFileImportInboxConsumer(
    QString toolID, Perform perform, MacFileImportInbox &inbox, QObject *parent)
    : QObject(parent)
    , m_toolID(std::move(toolID))
    , m_perform(std::move(perform))
    , m_inbox(inbox)
{
    connect(&m_inbox, &MacFileImportInbox::changed, this, [this] {
        if (m_active)
            consumeIfReady();
    });
}

void MacFileImportInboxConsumer::setActive(bool active)
{
    const bool appearing = active && !m_active;
    m_active = active;
    if (appearing)
        consumeIfReady();
}

void MacFileImportInboxConsumer::consumeIfReady()
{
    const std::shared_ptr<MacFileImportLease> lease = m_inbox.take(m_toolID);
    if (lease && !lease->urls().isEmpty() && m_perform)
        m_perform(lease->urls());
    // The lease ends here unless `perform` kept its own access.
}

#include "moc_MacFileImportInbox.cpp"
