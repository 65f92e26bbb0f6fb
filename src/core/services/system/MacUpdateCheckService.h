#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/integration/HalvicorAPI.h"
#include "platform/threading/Clock.h"

class HttpsGetSession;
class QFile;

// One release as the update manifest describes it.
struct MacReleaseManifest
{
    QString version;
    qint64 build = 0;
    QString downloadURL;
    std::optional<QString> sha256;
    QString releaseNotes;
    std::optional<QString> publishedAt;

    bool operator==(const MacReleaseManifest &) const = default;

    // The manifest JSON: nothing when a required key is missing or a value has the wrong type.
    static std::optional<MacReleaseManifest> decode(const QByteArray &json);
    QByteArray encode() const;
    // `downloadURL` when it parses and passes AppSite::isTrustedMacDownloadURL.
    std::optional<QUrl> trustedDownloadURL() const;
};

// The daily update check and the in-app update: fetches the manifest, announces a newer
// release, downloads its archive on request, checks its SHA-256 and hands it to the plug-in.
// GUI thread only.
class MacUpdateCheckService final : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        idle,
        checking,
        upToDate,
        available,
        downloading,
        verifying,
        installing,
        failed,
    };

    struct State
    {
        Phase phase = Phase::idle;
        MacReleaseManifest manifest; // available, downloading, verifying, installing
        double progress = 0.0;       // downloading, 0...1
        qint64 receivedBytes = 0;
        qint64 totalBytes = 0;
        QString text; // installing: detail; failed: message; upToDate: current version

        bool operator==(const State &) const = default;
        bool isBusy() const;
    };

    struct Configuration
    {
        // The manifest's address; an empty one makes no request.
        std::function<QUrl()> manifestURL;
        Clock *clock = &Clock::system();
        QString currentVersion; // as the build states it, "1.0.0" when empty
        QString currentBuild;   // read as a decimal integer, 0 when it does not read
        QString bundleID = QStringLiteral("app.orvanta");
        // The folder the downloaded archives wait in; the per-user scratch root's when empty.
        QString updatesFolder;
        // Loads the plug-in when needed and gives it, or nothing when it cannot be loaded.
        std::function<HalvicorAPI *()> plugIn;
        QList<QSslCertificate> extraCaCertificates;
        int manifestTimeoutMs = 10'000;
        int downloadStallMs = 30'000;
        int downloadLimitMs = 1'800'000;
    };

    static inline const QString lastCheckKey = QStringLiteral("mac.update.lastCheckAt");
    static constexpr double checkInterval = 86'400.0;

    static MacUpdateCheckService &shared();
    // The application's own configuration, without a plug-in.
    static Configuration defaultConfiguration();
    explicit MacUpdateCheckService(QObject *parent = nullptr);
    explicit MacUpdateCheckService(Configuration configuration, QObject *parent = nullptr);
    ~MacUpdateCheckService() override;

    const State &state() const { return m_state; }
    // The newer release last found or last started; what a cancelled download returns to.
    const std::optional<MacReleaseManifest> &lastAvailableManifest() const { return m_lastAvailable; }
    // Shows `state` as it is (screens and their tests).
    void setState(const State &state);
    void setPlugIn(std::function<HalvicorAPI *()> plugIn) { m_config.plugIn = std::move(plugIn); }
    // Certificates trusted besides the system's, for the next requests (a local server).
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates);

    QString currentVersionString() const;
    qint64 currentBuildNumber() const;

    // Runs an automatic check when one is due; checkFinished() follows when it ran.
    void checkForUpdatesIfDue();
    // Fetches the manifest; checkFinished() follows unless the service was busy.
    void checkForUpdates(bool userInitiated);
    void startInAppUpdate(const MacReleaseManifest &manifest);
    void cancelUpdateDownload();

    // Whether the stored check time `last` calls for a check at `now` (seconds since 1970).
    static bool isDue(double last, double now);
    static bool isNewer(
        const QString &remoteVersion, qint64 remoteBuild, const QString &currentVersion, qint64 currentBuild);
    static QList<qint64> parseVersionParts(const QString &version);
    // A manifest digest trimmed and lower-cased; nothing unless it is 64 hexadecimal digits.
    static std::optional<QString> normalizedDigest(const std::optional<QString> &digest);
    // What the user reads of a failed installation: the text of its key, with the detail in its "%@".
    static QString updateFailureText(const HalvicorAPI::UpdateFailure &failure);

Q_SIGNALS:
    void stateChanged();
    void checkFinished();

private:
    void assign(State state);
    void manifestArrived(bool userInitiated, int status, bool answered, const QByteArray &body);
    void failCheck(bool userInitiated, const char *key);
    void downloadEnded(quint64 generation, const MacReleaseManifest &manifest, int status, bool answered,
        bool redirectRefused, bool sinkFailed, const QString &errorText);
    void makeSession();
    void showProgress(const MacReleaseManifest &manifest, qint64 received, qint64 total, bool last);
    void verifyAndInstall(const MacReleaseManifest &manifest, const QString &archive);
    void install(const MacReleaseManifest &manifest, const QString &archive, const QString &digest);
    void fail(const QString &message);
    void cleanupDownloadSession();
    QString updatesFolder() const;

    Configuration m_config;
    State m_state;
    std::optional<MacReleaseManifest> m_lastAvailable;
    HttpsGetSession *m_session = nullptr;
    QPointer<HttpsGetSession> m_downloadSession;
    QFile *m_downloadFile = nullptr;
    quint64 m_downloadGeneration = 0;
    qint64 m_downloadReceived = 0;
    qint64 m_downloadTotal = 0;
};
