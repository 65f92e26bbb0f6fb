#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "core/integration/HalvicorAPI.h"
#include "core/integration/TerminationControllerAPI.h"
#include "core/integration/TerminationDelegate.h"
#include "plugin/StagedUpdate.h"

class Clock;

// The plug-in's root object. Once handed the quit guard it becomes the delegate
// of the application's termination controller: a quit while work runs asks the
// user first, and a confirmed quit waits until the work has been cancelled.
// Everything it does not decide goes to the delegate it replaced. GUI thread only.
class Halvicor final : public QObject, public HalvicorAPI, public TerminationDelegate
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HalvicorAPI_iid FILE "Halvicor.json")
    Q_INTERFACES(HalvicorAPI TerminationDelegate)
    // How long a confirmed quit waits for the cancel action to report back.
    Q_PROPERTY(int terminationWaitLimitMs MEMBER m_terminationWaitLimitMs)
    // The install folder an update replaces; empty for the running program's own.
    Q_PROPERTY(QString updateInstallFolder MEMBER m_updateInstallFolder)
    // The clock of the quit that follows a staged update (a Clock; the system's when unset).
    Q_PROPERTY(QObject *clock READ clock WRITE setClock)

public:
    Halvicor();
    ~Halvicor() override;

    void installWithActiveTasks(ActiveTasks activeTasks, CancelTasks cancelTasks, const Labels &labels) override;
    void sendHelperCommand(const QUrl &command, const QUrl &helper, HelperCompletion completion) override;
    void revealInFinder(const QUrl &file) override;
    QStringList runningApplicationProtectionNames() override;
    void requestTermination() override;
    void installUpdateFromDMG(const QUrl &archive, const QString &expectedBundleID, const QString &expectedSha256,
        UpdateCompletion completion) override;

    TerminateReply applicationShouldTerminate() override;

    QObject *clock() const;
    void setClock(QObject *clock);

private:
    static QObject *findController();
    void takeOverController();
    TerminateReply askOriginalDelegate() const;
    // What became of the quit prompt.
    enum class QuitAnswer { stay, quit, workEnded };
    QuitAnswer confirmQuit() const;
    void finishPendingTermination(quint64 generation);
    QString label(const QString &key, const QString &fallback) const;
    void stageUpdate(std::shared_ptr<StagedUpdate> update);
    void installStagedUpdate();

    QPointer<QObject> m_controller;
    QPointer<QObject> m_originalDelegate;
    ActiveTasks m_activeTasks;
    CancelTasks m_cancelTasks;
    Labels m_labels;
    bool m_terminationPending = false;
    quint64 m_pendingGeneration = 0;
    int m_terminationWaitLimitMs = 15'000;
    QString m_updateInstallFolder;
    Clock *m_clock;
    bool m_sweptUpdateWork = false;
    // Installed when the application ends.
    std::shared_ptr<StagedUpdate> m_stagedUpdate;
};
