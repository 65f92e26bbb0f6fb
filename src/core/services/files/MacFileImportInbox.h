#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/services/files/MacFileImportLease.h"
#include "platform/threading/Clock.h"

// Files handed to a tool from outside its screen wait here until the screen
// takes them. Hand-overs for one tool are gathered and delivered 0.2 s after
// the last one; a screen takes them once. GUI thread only.
class MacFileImportInbox final : public QObject
{
    Q_OBJECT

public:
    static constexpr int deliveryDelayMs = 200;

    static MacFileImportInbox &shared();
    // Deliveries wait on `clock`, which must outlive the inbox.
    explicit MacFileImportInbox(Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~MacFileImportInbox() override;

    void enqueue(const QStringList &paths, const QString &toolID);
    // Drops every waiting file and delivery; no notification.
    void clear();

    bool isReady(const QString &toolID) const { return m_ready.contains(toolID); }
    bool isWaiting(const QString &toolID) const
    {
        return m_deliveries.contains(toolID) || m_heldDeliveries.contains(toolID);
    }

    // While held (by any holder), files still arrive but none becomes ready; the last release
    // delivers what came meanwhile. The window holds the inbox while a tool works.
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }

    // Takes a ready tool's lease: removes the ready mark and the lease; null
    // when the tool is not ready or has nothing waiting.
    std::shared_ptr<MacFileImportLease> take(const QString &toolID);

Q_SIGNALS:
    // A tool's files became ready.
    void changed();

private:
    void deliver(const QString &toolID);

    QHash<QString, std::shared_ptr<MacFileImportLease>> m_pending;
    Clock &m_clock;
    // The number of each tool's latest hand-over; an earlier one's delivery does nothing.
    QHash<QString, quint64> m_deliveries;
    quint64 m_nextDelivery = 0;
    QSet<QString> m_ready;
    QSet<QString> m_heldDeliveries;
    int m_holds = 0;
};

// A screen's side of the inbox: while active, takes its tool's files when they
// become ready, and once when it becomes active, and hands the paths to `perform`.
class MacFileImportInboxConsumer final : public QObject
{
    Q_OBJECT

public:
    using Perform = std::function<void(const QStringList &)>;

    MacFileImportInboxConsumer(QString toolID, Perform perform,
        MacFileImportInbox &inbox = MacFileImportInbox::shared(), QObject *parent = nullptr);

    // Call when the screen is shown (true) or hidden (false).
    void setActive(bool active);
    void consumeIfReady();

private:
    QString m_toolID;
    Perform m_perform;
    MacFileImportInbox &m_inbox;
    bool m_active = false;
};
