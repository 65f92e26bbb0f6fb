#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// In-process notifications by name ("OpenToolNotification" and the like).
// Posting and observing happen on the GUI thread.
class NotificationCenter final : public QObject
{
    Q_OBJECT

public:
    static inline const QString openTool = QStringLiteral("OpenToolNotification");

    static NotificationCenter &defaultCenter();

    void post(const QString &name, const QVariant &object = {});

    // Calls `handler(object)` for each notification named `name` until `context` is destroyed.
    template <typename Handler>
    QMetaObject::Connection observe(const QString &name, const QObject *context, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, context,
            [name, handler = std::move(handler)](const QString &posted, const QVariant &object) {
                if (posted == name)
                    handler(object);
            });
    }

Q_SIGNALS:
    void posted(const QString &name, const QVariant &object);

private:
    NotificationCenter() = default;
};
