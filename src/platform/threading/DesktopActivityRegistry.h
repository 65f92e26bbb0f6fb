#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>

// Cancel actions of running desktop work, keyed by a fresh UUID. An entry
// exists exactly while its work runs. GUI thread only.
class DesktopActivityRegistry final : public QObject
{
    Q_OBJECT

public:
    using CancelAction = std::function<void()>;

    static DesktopActivityRegistry &shared();

    QUuid add(CancelAction cancel);
    void remove(const QUuid &id);
    bool isEmpty() const { return m_activities.isEmpty(); }
    int count() const { return int(m_activities.size()); }
    // Calls every cancel action of a snapshot taken first.
    void cancelAll();

    // Registers on construction and removes the entry on every exit path.
    class Registration final
    {
    public:
        explicit Registration(CancelAction cancel, DesktopActivityRegistry &registry = shared());
        ~Registration();
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        const QUuid &id() const { return m_id; }

    private:
        DesktopActivityRegistry &m_registry;
        QUuid m_id;
    };

    DesktopActivityRegistry() = default;

Q_SIGNALS:
    void changed();

private:
    QHash<QUuid, CancelAction> m_activities;
};
