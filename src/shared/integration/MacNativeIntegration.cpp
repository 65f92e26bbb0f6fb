/*
 * Loads the native plug-in on first need and gives it what it needs to guard quitting: a test for
 * running work, a way to cancel that work and the dialog's labels. Cancelling does not block: it
 * asks everything to stop, then polls from the event loop and calls the completion once, when the
 * work is idle or the time limit has passed. The hooks use static functions and copied values, so
 * they do not depend on this object's lifetime.
 */
#include "shared/integration/MacNativeIntegration.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonValue>
#include <QPluginLoader>
#include <QTimer>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/mactasks/MacTaskCoordinator.h"

MacNativeIntegration &MacNativeIntegration::shared()
{
    static MacNativeIntegration instance(AppBundleLayout::builtInPlugInsPath());
    return instance;
}

MacNativeIntegration::MacNativeIntegration(QString plugInsPath, QObject *parent)
    : QObject(parent)
    , m_plugInsPath(std::move(plugInsPath))
{ }

// The plug-in stays loaded for the rest of the process, as its root object may
// still hold the guard's closures.
MacNativeIntegration::~MacNativeIntegration() = default;

void MacNativeIntegration::install()
{
    // A failed load leaves m_integration null, so the next call tries again; after a success the
    // loaded object is reused.
    if (!m_integration && !load()) {
        setLoadError(ProcessingError::localized(QStringLiteral("mac.integration.unavailable")));
        return;
    }
    // Repeated on every install() call, so the labels follow the current language. The wait limit
    // is copied into the closure, and a later change to it takes effect only with the next
    // install().
    m_integration->installWithActiveTasks(
        &MacNativeIntegration::hasRunningTasks,
        [limit = m_cancelWaitLimit](
            HalvicorAPI::Completion completion) { cancelAllTasks(std::move(completion), limit); },
        quitLabels());
    setLoadError(std::nullopt);
}

bool MacNativeIntegration::load()
{
    // Only the plug-in file in the application's own absolute folder; no search path.
    if (m_plugInsPath.isEmpty() || !QDir::isAbsolutePath(m_plugInsPath))
        return false;
    const QString file = QDir(m_plugInsPath).absoluteFilePath(AppBundleLayout::plugInFileName);
    if (!QFileInfo(file).isFile())
        return false;
    // Held locally until every check has passed, so a failure on the way leaves both members
    // untouched.
    auto loader = std::make_unique<QPluginLoader>(file);
    // The metadata is read without running the library's code.
    if (loader->metaData().value(QStringLiteral("IID")).toString() != QLatin1String(HalvicorAPI_iid))
        return false;
    // instance() loads the library and runs its code, which is why the identifier is compared
    // first. A failed load gives a null object, and the cast passes that on as null.
    auto *api = qobject_cast<HalvicorAPI *>(loader->instance());
    if (!api) {
        loader->unload();
        return false;
    }
    m_loader = std::move(loader);
    m_integration = api;
    return true;
}

void MacNativeIntegration::setLoadError(std::optional<ProcessingError> error)
{
    if (error == m_loadError)
        return;
    m_loadError = std::move(error);
    Q_EMIT loadErrorChanged();
}

bool MacNativeIntegration::hasRunningTasks()
{
    return MacTaskCoordinator::shared().hasActiveTasks() || !DesktopActivityRegistry::shared().isEmpty();
}

bool MacNativeIntegration::isIdle()
{
    // The exact opposite of hasRunningTasks(); a source of work added to one must be added to the
    // other, or quitting would ask about work it does not wait for.
    return !MacTaskCoordinator::shared().hasActiveTasks() && DesktopActivityRegistry::shared().isEmpty();
}

void MacNativeIntegration::cancelAllTasks(HalvicorAPI::Completion completion, std::chrono::milliseconds waitLimit)
{
    MacFileImportInbox::shared().clear();
    // These calls request cancellation; work may still be winding down when they return, so the
    // completion has to wait for the poll below.
    for (BatchTaskModel *model : MacTaskCoordinator::shared().models())
        model->cancelRun();
    DesktopActivityRegistry::shared().cancelAll();
    BackgroundCall::cancelRunning();

    // First check at once from the event loop, then every 0.1 s, until idle or the limit.
    auto *poll = new QTimer(QCoreApplication::instance());
    QElapsedTimer elapsed;
    // Started before the lambda copies it, so the copy measures from the cancel request.
    elapsed.start();
    // The timer is also the connection's context, so the closure goes away with it. The lambda is
    // mutable because the completion is moved out of it at the end.
    connect(poll, &QTimer::timeout, poll, [poll, elapsed, waitLimit, completion = std::move(completion)]() mutable {
        const bool idle = isIdle();
        // Idleness is tested first, so work that finishes right at the limit still counts as
        // finished and logs no warning. With a limit of 0 the first check can already give up.
        if (!idle && !elapsed.hasExpired(waitLimit.count())) {
            poll->setInterval(pollInterval);
            return;
        }
        if (!idle)
            qWarning("Work still running %lld ms after it was cancelled; quitting anyway.",
                static_cast<long long>(elapsed.elapsed()));
        // Stopped before the completion runs, so an event loop started inside it cannot fire this
        // timer again; deleteLater() because the timer is still emitting its signal.
        poll->stop();
        poll->deleteLater();
        // Emptying the stored completion before the call ensures it runs at most once, and an
        // empty one is skipped.
        if (auto done = std::exchange(completion, nullptr))
            done();
    });
    // The interval of 0 applies to the first check only. The completion therefore never runs
    // inside cancelAllTasks() itself, even when nothing was running.
    poll->start(0);
}

HalvicorAPI::Labels MacNativeIntegration::quitLabels()
{
    return {
        {QStringLiteral("title"), AppLocalization::string(QStringLiteral("mac.tasks.quit.title"))},
        {QStringLiteral("message"), AppLocalization::string(QStringLiteral("mac.tasks.quit.message"))},
        {QStringLiteral("stay"), AppLocalization::string(QStringLiteral("mac.tasks.quit.stay"))},
        {QStringLiteral("quit"), AppLocalization::string(QStringLiteral("mac.tasks.quit.confirm"))},
    };
}

QString MacNativeIntegration::updateFailureText(const HalvicorAPI::UpdateFailure &failure)
{
    return MacUpdateCheckService::updateFailureText(failure);
}

#include "moc_MacNativeIntegration.cpp"
