#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

#include "core/models/HealthEntry.h"
#include "platform/health/SystemHealthStore.h"

// The bridge to the system health store: recent blood-pressure, glucose and weight samples
// become imported entries, and an entry can be written as a sample. Keeps no data of its own.
// Used on the GUI thread; completions run there.
class HealthKitService final : public QObject
{
    Q_OBJECT

public:
    static inline const QString authorizationErrorKey = QStringLiteral("healthkit.error.auth");

    // Hours and days are those of `timeZone`.
    explicit HealthKitService(std::unique_ptr<SystemHealthStore> store,
        const QTimeZone &timeZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    ~HealthKitService() override;

    // The application's bridge, on this machine's store.
    static HealthKitService &shared();

    bool isAvailable() const { return m_isAvailable; }
    bool isWorking() const { return m_isWorking; }
    bool importHadError() const { return m_importHadError; }
    const std::optional<QString> &lastMessageKey() const { return m_lastMessageKey; }

    // Completes with true when the request completed.
    void requestAuthorization(std::function<void(bool)> completion);
    // The samples of the `days` days before `now`, as entries, newest first.
    void importRecent(int days, const QDateTime &now, std::function<void(QList<HealthEntry>)> completion);
    // Completes with true when the entry was written as a sample.
    void save(const HealthEntry &entry, std::function<void(bool)> completion);

    // The session of a reading taken at `hour` (0 to 23).
    static BPSession sessionForHour(int hour);

signals:
    void stateChanged();

private:
    using Fetched = std::function<void(QList<HealthEntry>, bool failed)>;
    void fetchBloodPressure(const QDateTime &start, const QDateTime &end, Fetched done);
    void fetchQuantity(SystemHealthQuantityType type, const QDateTime &start, const QDateTime &end, Fetched done);
    void setWorking(bool working);

    std::unique_ptr<SystemHealthStore> m_store;
    QTimeZone m_timeZone;
    bool m_isAvailable = false;
    bool m_isWorking = false;
    bool m_importHadError = false;
    std::optional<QString> m_lastMessageKey;
};
