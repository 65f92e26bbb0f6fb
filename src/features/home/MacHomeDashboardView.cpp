#include "features/home/MacHomeDashboardView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/home/CategoryNavigationSection.h"
#include "features/home/DashboardHeaderCard.h"
#include "features/home/DashboardRecentItemsSection.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/MacHealthCheckCard.h"
#include "features/home/HomeToolLists.h"
#include "features/home/PinnedToolsEditor.h"
#include "features/home/StarredToolsSection.h"
#include "shared/components/TabOrder.h"
#include "features/home/UniversalDropZoneCard.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "shared/mactasks/MacTaskCoordinator.h"

MacHomeDashboardView::MacHomeDashboardView(ProcessingHistoryStore *history, NavigateToTool onNavigateToTool,
    SelectDestination onSelectDestination, QWidget *parent, MacSystemMonitorService &service,
    MacHealthCheckModel *healthModel, Clock &clock)
    : QWidget(parent)
    , m_onNavigateToTool(std::move(onNavigateToTool))
    , m_onSelectDestination(std::move(onSelectDestination))
    , m_state(service, clock)
    , m_ownedHealthModel(healthModel ? nullptr : std::make_unique<MacHealthCheckModel>())
    , m_healthModel(healthModel ? healthModel : m_ownedHealthModel.get())
{
    setObjectName(QStringLiteral("home-dashboard"));
    setWindowTitle(AppLocalization::string(QStringLiteral("mac.home-dashboard.title")));
    connect(&m_state, &MacHomeDashboardState::hardwareInfoChanged, this,
        [this](const SystemHardwareInfo &info) { m_header->setHardwareInfo(info); });
    connect(&m_state, &MacHomeDashboardState::snapshotChanged, this, &MacHomeDashboardView::applySnapshot);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("home-dashboard.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(true);
    QPalette canvas = page->palette();
    canvas.setColor(QPalette::Window, MacDashboardSurface::canvas());
    page->setPalette(canvas);
    scroll->setWidget(page);
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(24, 18, 24, 50);
    centring->addStretch(0);
    auto *content = new QWidget(page);
    content->setMaximumWidth(1400);
    centring->addWidget(content, 1);
    centring->addStretch(0);

    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);

    m_header = new DashboardHeaderCard(content);
    connect(
        m_header, &DashboardHeaderCard::healthCheckToggled, this, [this] { setShowHealthCheck(!m_showHealthCheck); });
    connect(m_header, &DashboardHeaderCard::monitorRequested, this, [this] {
        if (m_onSelectDestination)
            m_onSelectDestination(MacSidebarDestination::Kind::systemMonitor);
    });
    connect(m_header, &DashboardHeaderCard::junkCleanRequested, this,
        [this] { openTool(QStringLiteral("mac-junk-cleaner")); });
    sections->addWidget(m_header);

    m_healthSlot = new QVBoxLayout;
    m_healthSlot->setContentsMargins(0, 0, 0, 0);
    sections->addLayout(m_healthSlot);

    m_dropZone = new UniversalDropZoneCard(content);
    connect(m_dropZone, &UniversalDropZoneCard::filesDropped, this, &MacHomeDashboardView::setDroppedURLs);
    connect(m_dropZone, &UniversalDropZoneCard::clearRequested, this, [this] { setDroppedURLs({}); });
    connect(m_dropZone, &UniversalDropZoneCard::pickRequested, this, &MacHomeDashboardView::showDropFilePicker);
    connect(m_dropZone, &UniversalDropZoneCard::toolChosen, this, &MacHomeDashboardView::dispatchDroppedFiles);
    sections->addWidget(m_dropZone);

    m_starred = new StarredToolsSection(content);
    connect(m_starred, &StarredToolsSection::toolChosen, this, &MacHomeDashboardView::openTool);
    connect(m_starred, &StarredToolsSection::customizeRequested, this, &MacHomeDashboardView::showPinnedEditor);
    connect(m_starred, &StarredToolsSection::allToolsRequested, this, [this] {
        if (m_onSelectDestination)
            m_onSelectDestination(MacSidebarDestination::Kind::allTools);
    });
    sections->addWidget(m_starred);

    auto *categories = new CategoryNavigationSection(content);
    connect(categories, &CategoryNavigationSection::categoryChosen, this, [this](ToolCategory category) {
        if (m_onSelectDestination)
            m_onSelectDestination(MacSidebarDestination::category(category));
    });
    sections->addWidget(categories);

    m_recentItems = new DashboardRecentItemsSection(history, content);
    connect(m_recentItems, &DashboardRecentItemsSection::viewAllRequested, this, [this] {
        if (m_onSelectDestination)
            m_onSelectDestination(MacSidebarDestination::Kind::recent);
    });
    sections->addWidget(m_recentItems);
    sections->addStretch(1);

    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == HomeToolLists::pinnedSettingKey || key == HomeToolLists::recentSettingKey)
            refreshLists();
    });
    connect(m_healthModel, &MacHealthCheckModel::changed, this, &MacHomeDashboardView::updateHealthCheckCard);
    refreshLists();
    m_header->setShowHealthCheck(m_showHealthCheck);
}

MacHomeDashboardView::~MacHomeDashboardView()
{
    // The card leaves with this screen: live observation stops; a running check or cleanup goes
    // on and its result is there when the screen is built again. The model outlives this screen,
    // so its last change must reach nothing here: a card rebuilt while its window is being
    // destroyed would make widgets inside a dying parent.
    if (m_healthModel) {
        for (QObject *receiver : findChildren<QObject *>())
            QObject::disconnect(m_healthModel, nullptr, receiver, nullptr);
        QObject::disconnect(m_healthModel, nullptr, this, nullptr);
        m_healthModel->stopObserving();
    }
}

QStringList MacHomeDashboardView::pinnedToolIDs() const
{
    return HomeToolLists::pinnedToolIDs();
}

QStringList MacHomeDashboardView::recentToolIDs() const
{
    return HomeToolLists::recentToolIDs();
}

void MacHomeDashboardView::openTool(const QString &toolID)
{
    HomeToolLists::recordOpened(toolID);
    // May replace this screen; nothing below touches it.
    if (m_onNavigateToTool)
        m_onNavigateToTool(toolID);
}

void MacHomeDashboardView::togglePin(const QString &toolID)
{
    HomeToolLists::togglePin(toolID);
    // Also when nothing changed (the last pin stays), so the editor's marks are right again.
    refreshLists();
}

void MacHomeDashboardView::refreshLists()
{
    const QStringList pinned = pinnedToolIDs();
    m_starred->setLists(pinned, recentToolIDs());
    if (m_pinnedEditor)
        m_pinnedEditor->setPinned(pinned);
    // Rebuilt tiles would otherwise come last on Tab, after the sections below them.
    TabOrder::followLayout(this);
}

void MacHomeDashboardView::setDroppedURLs(const QList<QUrl> &urls)
{
    m_droppedURLs = urls;
    m_dropZone->setDroppedURLs(urls);
}

void MacHomeDashboardView::dispatchDroppedFiles(const QString &toolID)
{
    const QList<QUrl> urls = m_droppedURLs;
    setDroppedURLs({});
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toLocalFile();
    if (toolID == QLatin1String("video-slimming"))
        MacTaskCoordinator::shared().video().enqueue(paths);
    else
        MacFileImportInbox::shared().enqueue(paths, toolID);
    openTool(toolID);
}

void MacHomeDashboardView::setShowHealthCheck(bool shown)
{
    m_showHealthCheck = shown;
    m_header->setShowHealthCheck(shown);
    updateHealthCheckCard();
}

void MacHomeDashboardView::updateHealthCheckCard()
{
    const bool visible = m_showHealthCheck || m_healthModel->running() || m_healthModel->checkedAt().has_value();
    if (visible == (m_healthCard != nullptr))
        return;
    if (visible) {
        m_healthCard = new MacHealthCheckCard(*m_healthModel, [this] {
            if (m_onSelectDestination)
                m_onSelectDestination(MacSidebarDestination::Kind::systemMonitor);
        });
        m_healthSlot->addWidget(m_healthCard);
        TabOrder::followLayout(this);
    } else {
        m_healthSlot->removeWidget(m_healthCard);
        m_healthCard->hide();
        m_healthCard->deleteLater();
        m_healthCard = nullptr;
    }
}

PinnedToolsEditor *MacHomeDashboardView::pinnedEditor() const
{
    return m_pinnedEditor;
}

void MacHomeDashboardView::showPinnedEditor()
{
    if (!m_pinnedEditor) {
        m_pinnedEditor = new PinnedToolsEditor(this);
        m_pinnedEditor->setAttribute(Qt::WA_DeleteOnClose);
        m_pinnedEditor->setWindowModality(Qt::WindowModal);
        connect(m_pinnedEditor, &PinnedToolsEditor::pinToggled, this, &MacHomeDashboardView::togglePin);
        connect(m_pinnedEditor, &PinnedToolsEditor::restoreDefaultsRequested, this, [this] {
            HomeToolLists::restoreDefaultPins();
            refreshLists();
        });
    }
    m_pinnedEditor->setPinned(pinnedToolIDs());
    m_pinnedEditor->open();
}

void MacHomeDashboardView::showDropFilePicker()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("选择文件"));
    request.multiple = true;
    request.objectName = QStringLiteral("drop-zone.picker");
    QPointer<MacHomeDashboardView> self(this);
    FileDialogs::chooseFiles(this, request, [self](const QStringList &files) {
        if (!self || files.isEmpty())
            return;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        self->setDroppedURLs(urls);
    });
}

void MacHomeDashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state.start();
}

void MacHomeDashboardView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state.stop();
}

void MacHomeDashboardView::applySnapshot(const SystemResourceSnapshot &snapshot)
{
    m_header->setSnapshot(snapshot);
    m_healthModel->updateLiveReadings(snapshot, QDateTime::currentDateTimeUtc());
}

#include "moc_MacHomeDashboardView.cpp"
