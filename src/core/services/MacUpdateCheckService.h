#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// One update manifest.
struct MacReleaseManifest
{
    QString version;
    int build = 0;
    QUrl downloadURL;

    bool operator==(const MacReleaseManifest &) const = default;
};

// The update check and in-place update. This build does not check for updates
// yet: the state stays idle unless set, and starting an update reports that it
// cannot be downloaded.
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
    };

    static MacUpdateCheckService &shared();
    explicit MacUpdateCheckService(QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // The newest version announced, if any.
    const std::optional<MacReleaseManifest> &lastAvailableManifest() const { return m_lastAvailable; }
    void setState(const State &state);

    void checkForUpdatesIfDue();
    void startInAppUpdate(const MacReleaseManifest &manifest);
    void cancelUpdateDownload();

Q_SIGNALS:
    void stateChanged();

private:
    State m_state;
    std::optional<MacReleaseManifest> m_lastAvailable;
};
