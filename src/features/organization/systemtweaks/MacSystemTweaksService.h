#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "core/services/system/MacShellRunner.h"
#include "features/organization/systemtweaks/CaffeineDuration.h"
#include "features/organization/systemtweaks/FinderTweaks.h"
#include "features/organization/systemtweaks/ScreenshotTweaks.h"
#include "platform/desktop/DesktopTweaks.h"
#include "platform/threading/Clock.h"

// The state behind the system tweaks: the desktop's file-manager and screenshot settings,
// keep-awake mode, the rescue actions, a busy flag and the message of the last operation.
// Lives on the GUI thread; programs run off it and answer there.
class MacSystemTweaksService final : public QObject
{
    Q_OBJECT

public:
    using Setting = DesktopTweaks::Setting;
    // Runs a program to its end; called off the GUI thread, one call after another.
    using Runner
        = std::function<MacShellRunner::Result(const QString &program, const QStringList &arguments, double timeout)>;
    // Starts a program that outlives the call; false when it could not start.
    using Detach = std::function<bool(const QString &program, const QStringList &arguments)>;
    struct Hold
    {
        std::function<bool()> acquire; // false when nothing could be held
        std::function<void()> release;
    };

    struct Environment
    {
        DesktopTweaks backend {QString(), {}};
        Runner run;
        Detach detach;
        Hold hold;
        // The clock of the pauses before a re-read.
        Clock *clock = &Clock::system();
        QString resolvedSocket = QStringLiteral("/run/systemd/resolve/io.systemd.Resolve");
        QStringList programFolders {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
        QString downloads;
        QString pictures;
        QString desktopFolder;
        double commandTimeout = 30;

        static Environment live();
    };

    explicit MacSystemTweaksService(Environment environment, QObject *parent = nullptr);
    ~MacSystemTweaksService() override;

    static MacSystemTweaksService &shared();

    // State.
    bool isCaffeineActive() const { return m_isCaffeineActive; }
    int caffeineRemainingSeconds() const { return m_caffeineRemainingSeconds; }
    CaffeineDuration caffeineSelectedDuration() const { return m_caffeineSelectedDuration; }
    bool isCaffeineTimerRunning() const { return m_caffeineTimer.isActive(); }
    bool isMenuBarCompact() const { return m_isMenuBarCompact; }
    const FinderTweaks &finderState() const { return m_finderState; }
    const ScreenshotTweaks &screenshotState() const { return m_screenshotState; }
    bool isExecutingAction() const { return m_busy > 0; }
    // The last action's outcome in the current language: its failure, or what it did.
    std::optional<QString> actionFeedbackMessage() const;
    // Whether that message tells of something that did not happen.
    bool actionFeedbackIsFailure() const { return m_actionFailure.has_value(); }
    // The last action's failure, when it failed.
    const std::optional<ProcessingError> &actionFailure() const { return m_actionFailure; }
    void setActionFeedbackMessage(const std::optional<QString> &message);
    bool isAvailable(Setting setting) const { return m_environment.backend.isAvailable(setting); }
    const DesktopTweaks &backend() const { return m_environment.backend; }

    // Reading: each group is read anew; `done` runs when all three are in.
    void refreshAllStates(std::function<void()> done = {});
    void checkMenuBarSpacing(std::function<void()> done = {});
    void loadFinderTweaks(std::function<void()> done = {});
    void loadScreenshotTweaks(std::function<void()> done = {});

    // Switches.
    void toggleMenuBarCompact();
    void resetMenuBarSpacing();
    void toggleHiddenFiles();
    void toggleShowExtensions();
    void togglePathInTitle();
    void toggleFoldersOnTop();
    void restartFinder();
    void resetFinderDefaults();
    void toggleScreenshotShadow();
    void setScreenshotFormat(const QString &format);
    void setScreenshotLocation(const QString &location);
    void resetScreenshotDefaults();

    // Keep-awake mode.
    void startCaffeine(CaffeineDuration duration);
    void stopCaffeine();
    // One second of a timed run.
    void tick();

    // Rescue actions.
    void flushDNSCache();
    void restartCoreAudio();
    void restartDock();
    void clearClipboard();
    void openControlCenterSettings();

    // Pure rules.
    static bool isTruthy(const QString &text);
    static std::pair<QString, QStringList> parseCommandLine(const QString &command);
    static QString screenshotFormat(const QString &output);
    static QString screenshotLocation(const QString &path, const QString &downloads, const QString &pictures);

signals:
    void changed();

private:
    enum Group { menuBarGroup, finderGroup, screenshotGroup, groupCount };
    using Step = DesktopTweaks::Step;

    void runStep(const Step &step, std::function<void(const MacShellRunner::Result &)> then);
    void runSteps(QList<Step> steps, std::function<void(bool succeeded)> then);
    void readSettings(const QList<Setting> &settings, std::function<void(QList<std::optional<QString>>)> then);
    void flip(Setting setting, Group group, bool current, const char *keyOn, const char *keyOff,
        std::function<void(bool)> assign);
    void writeAndReRead(
        Setting setting, Group group, const QString &value, std::function<void(const QString &readBack)> done);
    // Runs a group's reset, then re-reads the group, busy throughout.
    void runReset(const QList<Step> &steps, Group group, void (MacSystemTweaksService::*reload)(std::function<void()>),
        const char *doneKey);
    void beginBusy();
    void finishBusy(const QString &message);
    // Ends the busy action with the failure told by the text of `key`.
    void finishBusyFailing(const char *key);
    void finishBusyAfter(int milliseconds, const QString &message);
    void tell(const std::optional<QString> &message, const std::optional<ProcessingError> &failure);
    void message(const QString &text);
    // The action failed as the text of `key` says, read when it is shown.
    void fail(const char *key);
    QString program(const QString &name) const;
    QString folderFor(const QString &location) const;

    Environment m_environment;
    // One thread: a step's program ends before the next one starts, reads after their writes.
    QThreadPool m_commands;
    bool m_isCaffeineActive = false;
    int m_caffeineRemainingSeconds = 0;
    CaffeineDuration m_caffeineSelectedDuration = CaffeineDuration::indefinite;
    bool m_hasActiveAssertion = false;
    QTimer m_caffeineTimer;
    bool m_isMenuBarCompact = false;
    FinderTweaks m_finderState;
    ScreenshotTweaks m_screenshotState;
    int m_busy = 0;
    std::optional<QString> m_actionFeedbackMessage;
    std::optional<ProcessingError> m_actionFailure;
    std::array<quint64, groupCount> m_generation {};
};
