#include "core/services/files/MacFileImportInbox.h"

#include <QTimer>

MacFileImportInbox &MacFileImportInbox::shared()
{
    static MacFileImportInbox instance;
    return instance;
}

MacFileImportInbox::MacFileImportInbox(QObject *parent)
    : QObject(parent)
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

    QTimer *timer = m_deliveries.value(toolID);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, toolID] { deliver(toolID); });
        m_deliveries.insert(toolID, timer);
    }
    timer->start(deliveryDelayMs);
}

void MacFileImportInbox::deliver(const QString &toolID)
{
    if (QTimer *timer = m_deliveries.take(toolID))
        timer->deleteLater();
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
    for (QTimer *timer : std::as_const(m_deliveries)) {
        timer->stop();
        timer->deleteLater();
    }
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
