#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "platform/threading/Clock.h"

class HttpsPostSession;
class QTimer;

enum class UsageAnalyticsKind {
    appForeground,
    toolOpen,
    toolSuccess,
    toolError,
};

struct UsageAnalyticsContext
{
    QString appLanguage;
    QString systemRegion;
    QString distribution;
};

struct UsageAnalyticsEvent
{
    QString id;
    QString day;
    QString dailyID;
    QString platform;
    QString appVersion;
    QString build;
    QString kind;
    std::optional<QString> toolID;
    QString installID;
    QString cohortDay;
    QString appLanguage;
    QString systemRegion;
    QString distribution;
};

// Usage events, only after the user has allowed them: a small queue in a file of the app data
// folder, uploaded in batches of 25 as JSON over HTTPS. With no https endpoint nothing is sent
// and events age out after seven UTC days.
class UsageAnalyticsService final : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        QUrl endpoint;
        QString platform = QStringLiteral("linux");
        QString appVersion = QStringLiteral("0.0.0");
        QString build = QStringLiteral("0");
        QString environment = QStringLiteral("production");
        QSet<QString> allowedTools;
        Clock *clock = &Clock::system();
        std::function<UsageAnalyticsContext()> context;
        QString queuePath; // the queue file
        QList<QSslCertificate> extraCaCertificates;
        int flushDelayMs = 2000;
    };

    explicit UsageAnalyticsService(Configuration configuration, QObject *parent = nullptr);
    ~UsageAnalyticsService() override;

    static UsageAnalyticsService &shared();
    // The user's answer; absent until the user has answered.
    static inline const QString enabledSettingKey = QStringLiteral("usage.analytics.production.enabled.v2");
    static QString rawValue(UsageAnalyticsKind kind);
    // "yyyy-MM-dd" of the UTC day of `date`.
    static QString day(const QDateTime &date);
    // The region code sent for a locale territory code: two capitals or three digits, else "ZZ".
    static QString normalisedRegion(const QString &region);
    static QString normalisedLanguage(const QString &language);
    // The upload body: keys sorted, compact.
    static QByteArray batchBody(const QString &environment, const QList<UsageAnalyticsEvent> &events);

    bool isEnabled() const { return m_enabled; }
    bool needsConsentChoice() const { return m_needsConsentChoice; }
    bool initialPromptClaimed = false;
    bool foreground = false;

    void setEnabled(bool enabled);
    void record(UsageAnalyticsKind kind, const std::optional<QString> &toolID = std::nullopt);
    void scheduleFlush(bool immediately);
    void flush();

    const QList<UsageAnalyticsEvent> &queue() const { return m_queue; }
    QString key(const QString &suffix) const;

Q_SIGNALS:
    void enabledChanged(bool enabled);
    void needsConsentChoiceChanged(bool needed);
    // An upload ran to its end (or stopped), under the current generation.
    void flushEnded();

private:
    void prune();
    void persist();
    void clearPendingData();
    void sendNext(qint64 generation);
    void endFlush(qint64 generation);
    void cancelUploads();

    Configuration m_config;
    bool m_enabled = false;
    bool m_needsConsentChoice = false;
    QList<UsageAnalyticsEvent> m_queue;
    qint64 m_generation = 0;
    QPointer<QTimer> m_scheduled;
    std::optional<qint64> m_sendingGeneration;
    HttpsPostSession *m_session = nullptr;
};
