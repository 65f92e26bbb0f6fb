#include "app/OrvantaApp.h"

#include "platform/threading/BackgroundCall.h"
#include "app/OpenURLHandler.h"

#include <QActionGroup>
#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

#include "app/AppTaskModels.h"
#include "app/AppTools.h"
#include "app/DesktopDestinations.h"
#include "app/ToolDestinationRouter.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "core/localization/QtDialogTranslation.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/batchrename/BatchRenameJournal.h"
#include "features/home/MacDesktopRootView.h"
#include "features/settings/MacSponsorSheetView.h"
#include "platform/files/OutputFile.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/desktop/DesktopReveal.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DisplayConnection.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/AppTheme.h"
#include "app/InitialUsageConsent.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/integration/HalvicorAPI.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "shared/integration/MacMenuBarHelperBridge.h"
#include "shared/integration/MacNativeIntegration.h"
#include "shared/integration/TerminationController.h"

namespace {

// Closing the window and Quit (Ctrl+Q) ask the termination controller.
void addQuitPath(QMainWindow &window)
{
    TerminationController *termination = TerminationController::find();
    if (!termination)
        return;
    termination->guardWindow(window);
    QMenuBar *bar = window.menuBar();
    auto *file = new QMenu(AppLocalization::string(QStringLiteral("app.menu.file")), bar);
    file->setObjectName(QStringLiteral("menu.file"));
    file->addAction(termination->createQuitAction(file));
    bar->insertMenu(bar->actions().value(0), file);
}

} // namespace

OrvantaApp::OrvantaApp(QApplication &application, ProcessingHistoryStore &history)
    : OrvantaApp(application)
{
    setHistory(history);
}

OrvantaApp::OrvantaApp(QApplication &application)
    : m_application(application)
    , m_baseFont(QApplication::font())
{
    // The tools' batches exist before any screen or quit prompt asks for them.
    AppTaskModels::install();
    AppTools::install();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    applyQtTranslation();
    QApplication::setPalette(AppTheme::lightPalette());
    applyTextSize();

    // Every way of quitting goes through the termination controller; the plug-in
    // loaded at start-up guards it while work runs.
    if (!TerminationController::find())
        new TerminationController(application);
    m_requestTermination = [] {
        MacNativeIntegration &native = MacNativeIntegration::shared();
        native.install();
        if (HalvicorAPI *api = native.integration())
            api->requestTermination();
    };
    // Queued: the change may come from a menu of the window being replaced.
    connect(
        &Settings::standard(), &Settings::valueChanged, this,
        [this](const QString &key) {
            if (key == AppLocalization::languageSettingKey || key == AppInterfaceTextSizes::settingKey) {
                if (key == AppLocalization::languageSettingKey)
                    applyQtTranslation();
                applyTextSize();
                buildWindow();
                // The rebuilt window hands the plug-in labels in the new language.
                runStartupTasks();
                if (key == AppLocalization::languageSettingKey
                    && Settings::standard().boolean(QStringLiteral("mac.menubar.enabled")))
                    MacMenuBarHelperBridge::shared().send(QStringLiteral("configure"));
            }
        },
        Qt::QueuedConnection);
    // "Show in Folder" where no file manager and no opener could show the folder.
    NotificationCenter::defaultCenter().observe(
        DesktopReveal::revealFailedNotification, this, [this](const QVariant &folder) {
            MessageBoxes::show(m_window.get(), QMessageBox::Warning,
                AppLocalization::string(QStringLiteral("reveal.failed.title")),
                AppLocalization::format(QStringLiteral("reveal.failed.text"), {folder.toString()}));
        });
    buildWindow();
}

void OrvantaApp::setHistory(ProcessingHistoryStore &history)
{
    Q_ASSERT(!m_history);
    m_history = &history;
    ImageFormats::ensureRegistered();
    SharedImageProcessingContext::configureDecoding();
    SystemSymbols::useBundledTheme();
    recoverInterruptedWork();
    buildContent(*m_window);
    afterFirstFrame([this] { runStartupTasks(); });
    // Health reminders are shown while the application runs, by whichever process holds the firing
    // lock. Taking the lock waits for the disk, so it comes after the window is on screen.
    afterFirstFrame([] { UserNotificationCenter::current().startFiring(); });
}

std::unique_ptr<ProcessingHistoryStore> OrvantaApp::openHistory()
{
    try {
        return std::make_unique<ProcessingHistoryStore>(ProcessingHistoryStore::defaultDatabasePath());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Unable to create local history store: %s\n", error.what());
        return nullptr;
    }
}

OrvantaApp::~OrvantaApp()
{
    if (m_window)
        m_window->removeEventFilter(this);
    QtDialogTranslation::clear();
}

void OrvantaApp::applyQtTranslation()
{
    // Qt's own dialogs and buttons (file chooser, Yes and No), with their dates and sizes.
    QtDialogTranslation::apply(AppLocalization::currentLanguageCode());
}

void OrvantaApp::applyTextSize()
{
    const auto size = AppInterfaceTextSizes::effective(AppInterfaceTextSizes::storedValue());
    QFont font = m_baseFont;
    font.setPointSizeF(m_baseFont.pointSizeF() * AppInterfaceTextSizes::fontScale(size));
    QApplication::setFont(font);
}

void OrvantaApp::buildWindow()
{
    const bool wasVisible = m_window && m_window->isVisible();
    const QRect geometry = m_window ? m_window->geometry() : QRect();

    if (m_window)
        m_window->removeEventFilter(this);
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("main-window"));
    window->installEventFilter(this);
    window->setWindowTitle(AppLocalization::string(QStringLiteral("Tandrel")));
    window->setMinimumSize(MacDesktopRootView::minimumWidth, MacDesktopRootView::minimumHeight);
    if (m_history)
        buildContent(*window);

    if (geometry.isValid())
        window->setGeometry(geometry);
    else
        window->resize(1280, 820);
    m_window = std::move(window);
    if (wasVisible) {
        m_window->show();
        InitialUsageConsent::claim(m_window.get(), UsageAnalyticsService::shared());
    }
}

void OrvantaApp::buildContent(QMainWindow &window)
{
    auto *root
        = new MacDesktopRootView(ToolDestinationRouter::destination, DesktopDestinations::screen, m_history, &window);
    window.setCentralWidget(root);
    QObject::connect(
        root, &MacDesktopRootView::sponsorSheetRequested, root, [root] { MacSponsorSheetView::present(root); });
    MacNativeIntegration &native = MacNativeIntegration::shared();
    root->setLoadError(native.loadError());
    QObject::connect(&native, &MacNativeIntegration::loadErrorChanged, root,
        [root, &native] { root->setLoadError(native.loadError()); });
    buildMenus(window);
    addQuitPath(window);
}

void OrvantaApp::afterFirstFrame(std::function<void()> task)
{
    if (m_firstFramePainted)
        QTimer::singleShot(0, this, std::move(task));
    else
        m_afterFirstFrame.push_back(std::move(task));
}

void OrvantaApp::runAfterFirstFrame()
{
    if (m_firstFramePainted)
        return;
    m_firstFramePainted = true;
    // Queued, so they run once the frame is on screen.
    for (std::function<void()> &task : std::exchange(m_afterFirstFrame, {}))
        QTimer::singleShot(0, this, std::move(task));
}

// A stretch in the foreground begins when the window is shown or comes back from being hidden or
// minimised; focus moving to another application does not end it.
bool OrvantaApp::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window.get() && type == QEvent::Paint)
        runAfterFirstFrame();
    if (watched == m_window.get()
        && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange)) {
        // The analytics service is made after the first frame, not while the window maps.
        if (m_firstFramePainted)
            noteForeground();
        else
            afterFirstFrame([this] { noteForeground(); });
    }
    return QObject::eventFilter(watched, event);
}

void OrvantaApp::noteForeground()
{
    UsageAnalyticsService &analytics = UsageAnalyticsService::shared();
    const bool inFront = m_window->isVisible() && !m_window->isMinimized();
    if (inFront && !analytics.foreground) {
        analytics.foreground = true;
        analytics.record(UsageAnalyticsKind::appForeground);
        analytics.scheduleFlush(false);
    } else if (!inFront && analytics.foreground) {
        analytics.foreground = false;
        analytics.scheduleFlush(true);
    }
}

void OrvantaApp::buildMenus(QMainWindow &window)
{
    Settings &settings = Settings::standard();
    QMenu *languages = window.menuBar()->addMenu(AppLocalization::string(QStringLiteral("settings.language.title")));
    languages->setObjectName(QStringLiteral("menu.language"));
    const QString storedLanguage = settings.string(AppLocalization::languageSettingKey, QStringLiteral("system"));
    for (AppLanguage language : AppLanguages::allCases()) {
        const QString raw = AppLanguages::rawValue(language);
        // The current language is a checked item, so a screen reader says it is the chosen one.
        QAction *action = languages->addAction(AppLanguages::nativeDisplayName(language));
        action->setCheckable(true);
        action->setChecked(raw == storedLanguage);
        action->setObjectName(QStringLiteral("menu.language.") + raw);
        QObject::connect(action, &QAction::triggered, this,
            [raw] { Settings::standard().setValue(AppLocalization::languageSettingKey, raw); });
    }

    QMenu *sizes = window.menuBar()->addMenu(AppLocalization::string(QStringLiteral("settings.text-size.title")));
    sizes->setObjectName(QStringLiteral("menu.text-size"));
    auto store = [](AppInterfaceTextSize size) {
        Settings::standard().setValue(AppInterfaceTextSizes::settingKey, AppInterfaceTextSizes::rawValue(size));
    };
    QAction *larger = sizes->addAction(AppLocalization::string(QStringLiteral("ocr.font-size.larger")));
    larger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QObject::connect(larger, &QAction::triggered, this,
        [store] { store(AppInterfaceTextSizes::larger(AppInterfaceTextSizes::storedValue())); });
    QAction *smaller = sizes->addAction(AppLocalization::string(QStringLiteral("ocr.font-size.smaller")));
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QObject::connect(smaller, &QAction::triggered, this,
        [store] { store(AppInterfaceTextSizes::smaller(AppInterfaceTextSizes::storedValue())); });
    sizes->addSeparator();
    // The size in use is the checked item; the menu is built again when it changes.
    const AppInterfaceTextSize current = AppInterfaceTextSizes::effective(AppInterfaceTextSizes::storedValue());
    auto *choices = new QActionGroup(sizes);
    for (AppInterfaceTextSize size : AppInterfaceTextSizes::allCases()) {
        QAction *action = sizes->addAction(AppInterfaceTextSizes::title(size));
        action->setObjectName(QStringLiteral("menu.text-size.") + AppInterfaceTextSizes::rawValue(size));
        action->setCheckable(true);
        action->setChecked(size == current);
        choices->addAction(action);
        if (size == AppInterfaceTextSize::standard)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
        QObject::connect(action, &QAction::triggered, this, [store, size] { store(size); });
    }
}

void OrvantaApp::recoverInterruptedWork()
{
    // Before any screen can start a new batch.
    const BatchRenameJournal::Recovery renames = BatchRenameJournal::rollBackUnfinished();
    if (renames.restored + renames.left > 0) {
        QTimer::singleShot(0, this, [this] {
            MessageBoxes::show(m_window.get(), QMessageBox::Information,
                AppLocalization::string(QStringLiteral("Tandrel")),
                AppLocalization::string(QStringLiteral("batch-rename.recovered")));
        });
    }
    BackgroundCall::detach([] { OutputFile::removeStale(FileExportService::liveDirectoryPath()); });
}

void OrvantaApp::runStartupTasks()
{
    // Hand the quit guard to the plug-in, then start the menu-bar helper when enabled.
    MacNativeIntegration::shared().install();
    MacMenuBarHelperBridge::shared().setTrayCheck(&QSystemTrayIcon::isSystemTrayAvailable);
    if (Settings::standard().boolean(QStringLiteral("mac.menubar.enabled")))
        MacMenuBarHelperBridge::shared().send(QStringLiteral("launch"));
    UsageAnalyticsService &analytics = UsageAnalyticsService::shared();
    if (!analytics.foreground) {
        analytics.foreground = true;
        analytics.record(UsageAnalyticsKind::appForeground);
        analytics.scheduleFlush(false);
    }
    MacUpdateCheckService &updates = MacUpdateCheckService::shared();
    updates.setPlugIn([] {
        MacNativeIntegration::shared().install();
        return MacNativeIntegration::shared().integration();
    });
    updates.checkForUpdatesIfDue();
}

void OrvantaApp::show()
{
    m_window->show();
    DisplayConnection::flush();
    // Asked once the window is on screen.
    afterFirstFrame([this] { InitialUsageConsent::claim(m_window.get(), UsageAnalyticsService::shared()); });
    // A window that is never painted (fully covered, say) still gets them.
    QTimer::singleShot(firstFrameWaitLimitMs, this, [this] { runAfterFirstFrame(); });
}

void OrvantaApp::open(const QList<QUrl> &urls)
{
    m_window->show();
    // A question open over the window stays in front of it.
    QWidget *front = m_window.get();
    for (QMessageBox *box : m_window->findChildren<QMessageBox *>())
        if (box->isVisible())
            front = box;
    front->raise();
    front->activateWindow();
    // Without the plug-in a quit URL does nothing.
    const OpenURLHandler handler(m_requestTermination);
    for (const QUrl &url : urls)
        handler.handle(url);
}

#include "moc_OrvantaApp.cpp"
