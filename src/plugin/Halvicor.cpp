#include "plugin/Halvicor.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include "platform/desktop/AppBundleLayout.h"
#include "platform/desktop/DesktopReveal.h"
#include "platform/threading/Clock.h"
#include "plugin/HelperCommandDelivery.h"
#include "plugin/RunningApplications.h"
#include "plugin/UpdateInstallError.h"
#include "plugin/UpdateInstaller.h"

namespace {

// From the answer to the termination request.
constexpr int updateQuitDelayMs = 350;
constexpr int helperQuitTimeoutMs = 1000;

// The exchange program of the install this plug-in was loaded from:
// <prefix>/lib/orvanta/libexec beside <prefix>/lib/orvanta/plugins.
QString exchangeProgramBesidePlugIn()
{
    static const char anchor = 0;
    Dl_info info {};
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return {};
    return QDir::cleanPath(QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/../libexec/")
        + QFileInfo(AppBundleLayout::exchangeProgramPath).fileName());
}

// The plug-in's own worker, as it links none of the application's pools: Qt's global pool is
// left to Qt's scaling and painting, which wait for it.
QThreadPool &updateWork()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        qAddPostRoutine([] { updateWork().waitForDone(); });
        return made;
    }();
    return *pool;
}

} // namespace

Halvicor::Halvicor()
    : m_activeTasks([] { return false; })
    , m_cancelTasks([](const Completion &completion) {
        if (completion)
            completion();
    })
    , m_clock(&Clock::system())
{ }

Halvicor::~Halvicor() = default;

QObject *Halvicor::clock() const
{
    return m_clock;
}

void Halvicor::setClock(QObject *clock)
{
    auto *given = dynamic_cast<Clock *>(clock);
    m_clock = given ? given : &Clock::system();
}

void Halvicor::installWithActiveTasks(ActiveTasks activeTasks, CancelTasks cancelTasks, const Labels &labels)
{
    m_activeTasks = std::move(activeTasks);
    m_cancelTasks = std::move(cancelTasks);
    m_labels = labels;
    takeOverController();
    if (!std::exchange(m_sweptUpdateWork, true)) {
        // What a crash in the middle of an earlier update left beside the install.
        const QString install = m_updateInstallFolder.isEmpty()
            ? UpdateInstaller::installFolderOf(QCoreApplication::applicationFilePath())
            : m_updateInstallFolder;
        updateWork().start([install] { UpdateInstaller::removeStaleWork(install); });
    }
}

QObject *Halvicor::findController()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    QObject *controller
        = application->findChild<QObject *>(QString(TerminationControllerAPI::objectName), Qt::FindDirectChildrenOnly);
    return qobject_cast<TerminationControllerAPI *>(controller) ? controller : nullptr;
}

void Halvicor::takeOverController()
{
    QObject *object = findController();
    auto *controller = qobject_cast<TerminationControllerAPI *>(object);
    if (!controller || controller->delegate() == this)
        return;
    m_controller = object;
    m_originalDelegate = controller->delegate();
    controller->setDelegate(this);
}

TerminateReply Halvicor::askOriginalDelegate() const
{
    if (auto *original = qobject_cast<TerminationDelegate *>(m_originalDelegate.data()))
        return original->applicationShouldTerminate();
    return TerminateReply::now;
}

TerminateReply Halvicor::applicationShouldTerminate()
{
    // A confirmed quit is under way: no second prompt.
    if (m_terminationPending)
        return TerminateReply::later;
    if (!m_activeTasks || !m_activeTasks())
        return askOriginalDelegate();
    switch (confirmQuit()) {
    case QuitAnswer::stay:
        return TerminateReply::cancel;
    case QuitAnswer::workEnded:
        // Nothing is left to cancel: the quit goes on as if nothing had been running.
        return askOriginalDelegate();
    case QuitAnswer::quit:
        break;
    }

    m_terminationPending = true;
    const quint64 generation = ++m_pendingGeneration;
    QPointer<Halvicor> self(this);
    // The answer "later" is given before the completion can be handled.
    auto completion = [self, generation] {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, generation] { self->finishPendingTermination(generation); }, Qt::QueuedConnection);
    };
    // A cancel action that never reports back must not keep the application alive.
    QTimer::singleShot(m_terminationWaitLimitMs, this, [this, generation] { finishPendingTermination(generation); });
    if (m_cancelTasks)
        m_cancelTasks(completion);
    else
        completion();
    return TerminateReply::later;
}

Halvicor::QuitAnswer Halvicor::confirmQuit() const
{
    // Parentless, so a window rebuilt meanwhile cannot take the prompt with it.
    QMessageBox box;
    box.setObjectName(QStringLiteral("halvicor-quit-prompt"));
    box.setTextFormat(Qt::PlainText);
    box.setText(label(QStringLiteral("title"), QStringLiteral("Tasks are still running")));
    box.setInformativeText(label(QStringLiteral("message"),
        QStringLiteral("Keep working, or cancel unfinished tasks before quitting. "
                       "Completed files are kept.")));
    // Both as action buttons, so they keep this order on every desktop.
    QPushButton *stay
        = box.addButton(label(QStringLiteral("stay"), QStringLiteral("Keep Working")), QMessageBox::ActionRole);
    stay->setObjectName(QStringLiteral("halvicor-quit-stay"));
    QPushButton *quit = box.addButton(
        label(QStringLiteral("quit"), QStringLiteral("Cancel Tasks and Quit")), QMessageBox::ActionRole);
    quit->setObjectName(QStringLiteral("halvicor-quit-confirm"));
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.setWindowModality(Qt::ApplicationModal);
    // The prompt closes itself once the last task has ended while it was up.
    bool workEnded = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &box, [this, &box, &workEnded] {
        if (m_activeTasks && m_activeTasks())
            return;
        workEnded = true;
        box.done(QDialog::Accepted);
    });
    poll.start();
    box.exec();
    if (workEnded)
        return QuitAnswer::workEnded;
    return box.clickedButton() == quit ? QuitAnswer::quit : QuitAnswer::stay;
}

void Halvicor::finishPendingTermination(quint64 generation)
{
    if (!m_terminationPending || generation != m_pendingGeneration)
        return;
    m_terminationPending = false;
    auto *controller = qobject_cast<TerminationControllerAPI *>(m_controller.data());
    if (!controller)
        return;
    switch (askOriginalDelegate()) {
    case TerminateReply::later:
        // The original delegate replies itself.
        return;
    case TerminateReply::now:
        controller->replyToApplicationShouldTerminate(true);
        return;
    case TerminateReply::cancel:
        controller->replyToApplicationShouldTerminate(false);
        return;
    }
}

QString Halvicor::label(const QString &key, const QString &fallback) const
{
    const auto found = m_labels.constFind(key);
    return found != m_labels.cend() ? *found : fallback;
}

void Halvicor::requestTermination()
{
    if (auto *controller = qobject_cast<TerminationControllerAPI *>(findController()))
        controller->requestTermination();
}

void Halvicor::revealInFinder(const QUrl &file)
{
    if (file.isLocalFile())
        DesktopReveal::reveal(file.toLocalFile());
}

QStringList Halvicor::runningApplicationProtectionNames()
{
    return RunningApplications::protectionNames();
}

void Halvicor::sendHelperCommand(const QUrl &command, const QUrl &helper, HelperCompletion completion)
{
    // Only the helper program beside the application is ever started.
    const QString expected = AppBundleLayout::menuBarHelperPath();
    const bool helperAllowed = helper.isLocalFile() && !expected.isEmpty() && helper.toLocalFile() == expected;
    auto *delivery
        = new HelperCommandDelivery(command, helperAllowed ? expected : QString(), std::move(completion), this);
    delivery->start();
}

void Halvicor::installUpdateFromDMG(
    const QUrl &archive, const QString &expectedBundleID, const QString &expectedSha256, UpdateCompletion completion)
{
    UpdateInstaller::Request request;
    request.archivePath = archive.isLocalFile() ? archive.toLocalFile() : QString();
    request.expectedBundleID = expectedBundleID;
    request.expectedSha256 = expectedSha256;
    request.installFolder = m_updateInstallFolder.isEmpty()
        ? UpdateInstaller::installFolderOf(QCoreApplication::applicationFilePath())
        : m_updateInstallFolder;
    request.exchangeProgram = exchangeProgramBesidePlugIn();

    QPointer<Halvicor> self(this);
    updateWork().start([request, self, completion = std::move(completion)]() mutable {
        std::shared_ptr<StagedUpdate> update;
        std::optional<UpdateFailure> failure;
        try {
            update = UpdateInstaller::prepare(request);
        } catch (const UpdateInstallError &error) {
            failure = UpdateFailure {error.key(), error.detail()};
        } catch (const std::exception &error) {
            failure = UpdateFailure {UpdateInstaller::genericKey, QString::fromLocal8Bit(error.what())};
        } catch (...) {
            failure = UpdateFailure {UpdateInstaller::genericKey, {}};
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, update, failure, completion = std::move(completion)]() mutable {
                if (!failure && !self)
                    failure = UpdateFailure {UpdateInstaller::genericKey, {}};
                if (failure) {
                    if (completion)
                        completion(false, failure);
                    return;
                }
                self->stageUpdate(std::move(update));
                if (completion)
                    completion(true, std::nullopt);
                // The quit passes through the quit guard like any other.
                if (self)
                    self->m_clock->singleShot(updateQuitDelayMs, self.data(), [self] {
                        if (self)
                            self->requestTermination();
                    });
            },
            Qt::QueuedConnection);
    });
}

void Halvicor::stageUpdate(std::shared_ptr<StagedUpdate> update)
{
    // A newer staged update replaces an older one, whose work folder goes with it.
    m_stagedUpdate = std::move(update);
    // Installed only from the application's final shutdown: a vetoed quit leaves it waiting.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Halvicor::installStagedUpdate,
        Qt::UniqueConnection);
}

void Halvicor::installStagedUpdate()
{
    const std::shared_ptr<StagedUpdate> update = std::exchange(m_stagedUpdate, nullptr);
    if (!update)
        return;
    HelperCommandDelivery::sendIfRunning(QUrl(QStringLiteral("pexilon-menubar://quit")), helperQuitTimeoutMs);
    try {
        UpdateInstaller::launch(*update);
    } catch (const UpdateInstallError &error) {
        qWarning("The update could not be installed: %s", error.what());
        return;
    }
    // The lock stays held until this process has exited: the kernel releases it then.
    update->lock.release();
}

#include "moc_Halvicor.cpp"
