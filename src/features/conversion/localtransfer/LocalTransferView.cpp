#include "features/conversion/localtransfer/LocalTransferView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMutex>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/FileExportService.h"
#include "core/services/ProcessingError.h"
#include "core/services/ProcessingOutcome.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/vision/QrCodeImages.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

// The files this screen placed into the share box; written by the copying work too.
struct LocalTransferView::LocalCopies
{
    QMutex mutex;
    QStringList paths;

    void add(const QString &path)
    {
        QMutexLocker lock(&mutex);
        paths.append(path);
    }
    void forget(const QString &path)
    {
        QMutexLocker lock(&mutex);
        paths.removeAll(path);
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(paths, {});
    }
};

namespace {

QString localized(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

QColor blueTint()
{
    return QColor::fromRgbF(0.30f, 0.46f, 0.88f);
}

// Runs `work`; the text of what failed in it: the case's own text, or the system's.
template <typename Work> std::optional<QString> transferFailureOf(Work &&work)
{
    try {
        withOwnErrorText(std::forward<Work>(work));
        return std::nullopt;
    } catch (const ProcessingError &error) {
        return error.errorDescription();
    }
}

FileExportService exportFolder()
{
    try {
        return FileExportService::live();
    } catch (...) {
        return FileExportService(QDir::tempPath());
    }
}

// "IMG_" and the first eight hexadecimal digits of a new UUID.
QString newMediaBase()
{
    return QStringLiteral("IMG_") + ScratchSpace::newUUIDString().left(8);
}

// The extension of an item that gives only bytes, from its first reported type.
QString dataExtension(const QStringList &contentTypes)
{
    if (contentTypes.isEmpty())
        return QStringLiteral("jpg");
    const QString &first = contentTypes.first();
    const QMimeType type = QMimeDatabase().mimeTypeForName(first);
    if (type.isValid() && !type.preferredSuffix().isEmpty())
        return type.preferredSuffix();
    // Every movie type is a "video/" type.
    return first.startsWith(QLatin1String("video/")) ? QStringLiteral("mp4") : QStringLiteral("jpg");
}

// Places one picked item into the box: its received file, else its bytes. The placed path, or
// nothing when both routes failed.
std::optional<QString> importMediaInto(const LocalTransferMediaItem &item, const TransferShareBox &box)
{
    try {
        if (item.loadFile) {
            if (const std::optional<QString> received = item.loadFile()) {
                const QFileInfo info(*received);
                QString name = info.fileName();
                if (name.startsWith(LocalTransferMediaTransferable::receivedPrefix))
                    name = newMediaBase() + QLatin1Char('.')
                        + (info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix());
                try {
                    return box.placeFile(*received, name);
                } catch (...) {
                    QFile::remove(*received);
                }
            }
        }
    } catch (...) { }
    try {
        std::unique_ptr<QIODevice> data = item.loadData ? item.loadData() : nullptr;
        if (!data)
            return std::nullopt;
        return box.writeIntoPlace(*data, newMediaBase() + QLatin1Char('.') + dataExtension(item.contentTypes));
    } catch (...) {
        return std::nullopt;
    }
}

QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(SystemSymbols::tinted(symbol, size, color, parent->devicePixelRatioF()));
    return icon;
}

QWidget *symbolHeading(const QString &symbol, const QString &text, const QColor &color, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(symbolLabel(symbol, 17, color, row));
    layout->addWidget(plainTextLabel(text, ComponentFont::headline(), color, row), 1);
    return row;
}

// A round icon button of a file row.
QToolButton *roundButton(const QString &objectName, const QString &symbol, const QColor &color, qreal fillOpacity,
    const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 14, color, parent->devicePixelRatioF())));
    button->setIconSize({14, 14});
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    QColor fill = color;
    fill.setAlphaF(float(fillOpacity));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 14px; background: %1; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

QWidget *rowFrame(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("transfer-file-row"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(
        QStringLiteral("#transfer-file-row { background: rgba(255,255,255,217); border-radius: 10px; }"));
    return row;
}

} // namespace

LocalTransferView::LocalTransferView(QWidget *parent)
    : LocalTransferView(exportFolder(), LocalTransferService::Options(), parent)
{ }

LocalTransferView::LocalTransferView(
    const FileExportService &exporter, LocalTransferService::Options options, QWidget *parent)
    : QWidget(parent)
    , m_pool(new QThreadPool(this))
    , m_localCopies(std::make_shared<LocalCopies>())
{
    m_pool->setMaxThreadCount(1);
    setObjectName(QStringLiteral("local-transfer-screen"));
    setWindowTitle(localized("transfer.title"));
    m_service = new LocalTransferService(exporter, std::move(options), this);
    m_scenePhase = new WindowScenePhase(this);

    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20, QStringLiteral("local-transfer-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("transfer.title"), QStringLiteral("transfer.subtitle"),
        QStringLiteral("wifi.circle"), ToolCategory::conversion, std::nullopt, content));
    column->addWidget(serviceControlCard());
    m_sections = new QVBoxLayout;
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(20);
    column->addLayout(m_sections);
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    connect(m_service, &LocalTransferService::stateChanged, this, [this] { render(); });
    connect(m_service, &LocalTransferService::receivedFilesChanged, this, [this] { refreshShareBox(); });
    connect(m_scenePhase, &WindowScenePhase::changed, this, &LocalTransferView::scenePhaseChanged);
    render();
}

LocalTransferView::~LocalTransferView()
{
    // The window's teardown below must not reach this screen any more.
    disconnect(m_scenePhase, nullptr, this, nullptr);
    disconnect(m_service, nullptr, this, nullptr);
    m_importCancel.cancel();
    m_service->stop();
    m_pool->waitForDone();
    // Copies of the user's files go with the screen; uploads stay, and so does a box holding them.
    for (const QString &path : m_localCopies->taken())
        QFile::remove(path);
    QDir().rmdir(m_service->directoryPath());
    if (!m_mediaScratch.isEmpty())
        FileOperations::removeTree(m_mediaScratch);
}

bool LocalTransferView::isBusy() const
{
    return m_isImportingMedia || m_service->isStarting();
}

void LocalTransferView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshShareBox();
}

void LocalTransferView::hideEvent(QHideEvent *event)
{
    // A minimized window is the background phase, not a screen that was left.
    if (!event->spontaneous())
        leave();
    QWidget::hideEvent(event);
}

void LocalTransferView::leave()
{
    m_importCancel.cancel();
    m_service->stop();
}

void LocalTransferView::scenePhaseChanged(WindowScenePhase::Phase phase)
{
    if (phase != WindowScenePhase::Phase::active) {
        m_service->stop();
        return;
    }
    if (m_hasStartedService && !m_userStoppedService && !m_service->isRunning() && !m_service->isStarting())
        m_service->start(0);
}

void LocalTransferView::startService()
{
    m_hasStartedService = true;
    m_userStoppedService = false;
    m_service->start(0);
}

void LocalTransferView::stopService()
{
    m_service->stop();
    m_userStoppedService = true;
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferView::copyAddress()
{
    QGuiApplication::clipboard()->setText(m_service->serverURLString());
    m_haptics.play(HapticFeedback::Event::medium);
}

QImage LocalTransferView::generateQRCode(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QrCodeImages::generate(text, 5);
}

QStringList LocalTransferView::sortedListing(QList<ShareBoxEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const ShareBoxEntry &a, const ShareBoxEntry &b) {
        if (!a.modified || !b.modified)
            return a.modified.has_value() && !b.modified.has_value();
        return *a.modified > *b.modified;
    });
    QStringList paths;
    paths.reserve(entries.size());
    for (const ShareBoxEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

QString LocalTransferView::fileIconName(const QString &url)
{
    const QString extension = QFileInfo(url).suffix().toLower();
    struct IconRule
    {
        QStringList extensions;
        const char *symbol;
    };
    static const QList<IconRule> table = {
        {{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
             QStringLiteral("webp"), QStringLiteral("gif")},
            "photo"},
        {{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("avi")}, "film"},
        {{QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("flac"),
             QStringLiteral("aac")},
            "waveform"},
        {{QStringLiteral("pdf")}, "doc.richtext"},
        {{QStringLiteral("zip"), QStringLiteral("tar"), QStringLiteral("gz"), QStringLiteral("7z")}, "doc.zipper"},
    };
    for (const auto &[extensions, symbol] : table) {
        if (!extension.isEmpty() && extensions.contains(extension))
            return QString::fromLatin1(symbol);
    }
    return QStringLiteral("doc");
}

void LocalTransferView::refreshShareBox()
{
    QList<ShareBoxEntry> entries;
    const QString folder = m_service->directoryPath();
    if (!folder.isEmpty()) {
        const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &info : infos) {
            const QDateTime modified = info.lastModified();
            entries.append({info.absoluteFilePath(), modified.isValid() ? std::optional(modified) : std::nullopt});
        }
    }
    m_sharedFiles = sortedListing(std::move(entries));
    render();
    Q_EMIT shareBoxRefreshed();
}

void LocalTransferView::setImporting(bool importing)
{
    m_isImportingMedia = importing;
    render();
}

void LocalTransferView::setImportProgressText(const QString &text)
{
    m_importProgressText = text;
    Q_EMIT importProgressTextChanged(text);
    render();
}

void LocalTransferView::addFilesToShareBox(const QStringList &urls)
{
    if (m_isImportingMedia)
        return;
    m_importCancel = CancellationToken();
    m_service->setErrorMessage(std::nullopt);
    setImporting(true);
    const CancellationToken cancellation = m_importCancel;
    const std::shared_ptr<const TransferShareBox> box = m_service->shareBox();
    const std::shared_ptr<LocalCopies> copies = m_localCopies;
    const int total = int(urls.size());
    BackgroundCall::Options options;
    options.pool = m_pool;
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [urls, cancellation, box, copies] {
            QStringList failures;
            for (const QString &url : urls) {
                cancellation.throwIfCancelled();
                if (const auto failure
                    = transferFailureOf([&] { copies->add(box->copyIntoSession(url, cancellation)); }))
                    failures.append(*failure);
            }
            return failures;
        },
        [this, total](const ProcessingOutcome<QStringList> &outcome) {
            finishFileCopies(outcome.valueOr({}), total, outcome.isCancelled());
        },
        options);
}

void LocalTransferView::finishFileCopies(const QStringList &failures, int total, bool cancelled)
{
    if (!cancelled && !failures.isEmpty())
        m_service->setErrorMessage(
            formatted("transfer.batch-failed", {int(failures.size()), total}) + QLatin1Char('\n') + failures.first());
    m_isImportingMedia = false;
    refreshShareBox();
}

void LocalTransferView::deleteSharedFile(const QString &url)
{
    removeSharedFile(url);
    refreshShareBox();
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferView::removeSharedFile(const QString &url)
{
    const auto failure = transferFailureOf([&] {
        // An upload is the only copy of the file: it goes to the trash.
        if (m_service->receivedFiles().contains(url))
            FreedesktopTrash::moveToTrash(url);
        else
            FileOperations::remove(url);
        m_localCopies->forget(url);
        m_service->forgetReceivedFile(url);
    });
    if (failure)
        m_service->setErrorMessage(*failure);
}

void LocalTransferView::clearShareBox()
{
    const QStringList snapshot = m_sharedFiles;
    for (const QString &url : snapshot)
        removeSharedFile(url);
    refreshShareBox();
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferView::setPhotoSelections(const QList<LocalTransferMediaItem> &items)
{
    m_photoSelections = items;
    if (items.isEmpty() || m_isImportingMedia)
        return;
    m_importCancel = CancellationToken();
    setImporting(true);
    importMediaItem(items, 0);
}

void LocalTransferView::importMediaItem(const QList<LocalTransferMediaItem> &items, int position)
{
    if (position >= items.size() || m_importCancel.isCancelled()) {
        finishMediaImport();
        return;
    }
    setImportProgressText(formatted("transfer.progress", {position + 1, int(items.size())}));
    const LocalTransferMediaItem item = items.at(position);
    const std::shared_ptr<const TransferShareBox> box = m_service->shareBox();
    const std::shared_ptr<LocalCopies> copies = m_localCopies;
    BackgroundCall::Options options;
    options.pool = m_pool;
    BackgroundCall::start<ProcessingError>(
        this, m_importCancel,
        [item, box, copies] {
            const std::optional<QString> placed = importMediaInto(item, *box);
            if (placed)
                copies->add(*placed);
            return placed.has_value();
        },
        [this, items, position](const ProcessingOutcome<bool> &placed) {
            if (!placed.valueOr(false))
                m_service->setErrorMessage(localized("transfer.import-failed"));
            importMediaItem(items, position + 1);
        },
        options);
}

void LocalTransferView::finishMediaImport()
{
    m_photoSelections.clear();
    m_isImportingMedia = false;
    m_importProgressText.clear();
    Q_EMIT importProgressTextChanged(m_importProgressText);
    refreshShareBox();
    m_haptics.play(m_service->errorMessage() ? HapticFeedback::Event::error : HapticFeedback::Event::medium);
}

void LocalTransferView::pickFiles()
{
    FileDialogs::FilesRequest request;
    request.title = localized("transfer.files");
    request.multiple = true;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { addFilesToShareBox(files); }, [] {});
}

void LocalTransferView::pickPhotos()
{
    FileDialogs::FilesRequest request;
    request.title = localized("transfer.photos");
    request.multiple = true;
    request.directory = PhotoLibrary::folder();
    request.objectName = QStringLiteral("transfer-photo-picker");
    QStringList patterns;
    const QList<QMimeType> types = QMimeDatabase().allMimeTypes();
    for (const QMimeType &type : types) {
        if (type.name().startsWith(QLatin1String("image/")) || type.name().startsWith(QLatin1String("video/")))
            for (const QString &suffix : type.suffixes())
                patterns.append(QStringLiteral("*.") + suffix);
    }
    patterns.removeDuplicates();
    request.nameFilter
        = localized("transfer.photos") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    FileDialogs::chooseFiles(
        this, request,
        [this](const QStringList &files) {
            // Picked items are received into a private folder of this screen (0700, under the user's root).
            if (m_mediaScratch.isEmpty())
                m_mediaScratch = ScratchSpace::makeFolder(QStringLiteral("transfer-media-")).value_or(QString());
            if (m_mediaScratch.isEmpty()) {
                m_service->setErrorMessage(localized("transfer.import-failed"));
                return;
            }
            QList<LocalTransferMediaItem> items;
            for (const QString &file : files)
                items.append(LocalTransferMediaItem::fromPickedFile(file, m_mediaScratch));
            setPhotoSelections(items);
        },
        [] {});
}

void LocalTransferView::preview(const QString &url)
{
    auto *sheet = new MacResultQuickLookSheet({url}, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void LocalTransferView::share(const QString &url, QWidget *anchor)
{
    ShareSheet::popUnder({url}, anchor, this);
}

void LocalTransferView::showAlert()
{
    const std::optional<QString> &message = m_service->errorMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (!m_alert) {
        m_alert = new QMessageBox(
            QMessageBox::Warning, localized("transfer.failure"), QString(), QMessageBox::NoButton, this);
        m_alert->setObjectName(QStringLiteral("transfer-failure-alert"));
        m_alert->setTextFormat(Qt::PlainText);
        m_alert->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *ok = m_alert->addButton(localized("transfer.ok"), QMessageBox::RejectRole);
        ok->setObjectName(QStringLiteral("transfer-ok"));
        connect(m_alert, &QMessageBox::finished, this, [this] {
            if (m_service->errorMessage())
                m_service->setErrorMessage(std::nullopt);
        });
        m_alert->open();
    }
    m_alert->setText(*message);
}

void LocalTransferView::render()
{
    const bool running = m_service->isRunning();
    m_statusTitle->setText(localized(running ? "transfer.running" : "transfer.stopped"));
    m_statusTitle->setStyleSheet(
        QStringLiteral("color: %1;").arg((running ? AppTheme::teal() : AppTheme::ink()).name()));
    m_statusHint->setText(localized(running ? "transfer.same-network" : "transfer.start-hint"));
    m_startButton->setVisible(!running);
    m_startButton->setEnabled(!m_service->isStarting());
    m_stopButton->setVisible(running);

    ToolScreenCanvas::discardSections(m_sections);
    QWidget *content = m_controlCard->parentWidget();
    m_shownQRCode = QImage();
    if (running) {
        QLabel *footnote
            = plainTextLabel(localized("wait.transfer"), ComponentFont::footnote(), AppTheme::mutedInk(), content);
        footnote->setObjectName(QStringLiteral("transfer-wait-footnote"));
        m_sections->addWidget(footnote);
        m_sections->addWidget(accessInfoCard());
        m_sections->addWidget(sharedBoxSection());
    }
    if (!m_service->receivedFiles().isEmpty())
        m_sections->addWidget(receivedFilesSection());
    m_waitHost->toolWaiting(isBusy());
    showAlert();
}

QWidget *LocalTransferView::serviceControlCard()
{
    m_controlCard = new ToolSurfaceCard(blueTint());
    m_controlCard->setObjectName(QStringLiteral("transfer-service-card"));
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_statusTitle = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), m_controlCard);
    m_statusTitle->setObjectName(QStringLiteral("transfer-status-title"));
    m_statusHint = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_controlCard);
    m_statusHint->setObjectName(QStringLiteral("transfer-status-hint"));
    m_statusHint->setWordWrap(true);
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_statusHint);
    row->addLayout(texts, 1);
    m_startButton = ToolButtonStyle::prominent(
        QStringLiteral("transfer-start"), localized("transfer.start"), blueTint(), m_controlCard);
    m_stopButton = ToolButtonStyle::bordered(
        QStringLiteral("transfer-stop"), localized("transfer.stop"), AppTheme::teal(), m_controlCard);
    connect(m_startButton, &QPushButton::clicked, this, &LocalTransferView::startService);
    connect(m_stopButton, &QPushButton::clicked, this, &LocalTransferView::stopService);
    row->addWidget(m_startButton);
    row->addWidget(m_stopButton);
    m_controlCard->contentLayout()->addLayout(row);
    return m_controlCard;
}

QWidget *LocalTransferView::accessInfoCard()
{
    auto *card = new ToolSurfaceCard(blueTint());
    card->setObjectName(QStringLiteral("transfer-access-card"));
    card->setContentPadding(20);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(16);
    layout->addWidget(
        plainTextLabel(localized("transfer.address"), ComponentFont::subheadline(), AppTheme::ink(), card), 0,
        Qt::AlignHCenter);

    const QString address = m_service->serverURLString();
    auto *addressRow = new QWidget(card);
    addressRow->setObjectName(QStringLiteral("transfer-address-row"));
    addressRow->setAttribute(Qt::WA_StyledBackground);
    addressRow->setStyleSheet(
        QStringLiteral("#transfer-address-row { background: rgba(255,255,255,217); border-radius: 10px; }"));
    auto *rowLayout = new QHBoxLayout(addressRow);
    rowLayout->setContentsMargins(14, 8, 14, 8);
    QFont mono = ComponentFont::headline();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    QLabel *text = plainTextLabel(address, mono, AppTheme::teal(), addressRow);
    text->setObjectName(QStringLiteral("transfer-address"));
    text->setWordWrap(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rowLayout->addWidget(text);
    QPushButton *copy = ToolButtonStyle::bordered(
        QStringLiteral("transfer-copy"), localized("transfer.copy"), blueTint(), addressRow);
    connect(copy, &QPushButton::clicked, this, &LocalTransferView::copyAddress);
    rowLayout->addWidget(copy);
    layout->addWidget(addressRow, 0, Qt::AlignHCenter);

    const QImage code = generateQRCode(address);
    if (!code.isNull()) {
        m_shownQRCode = code;
        auto *frame = new QLabel(card);
        frame->setObjectName(QStringLiteral("transfer-qr"));
        frame->setAccessibleName(address);
        frame->setPixmap(QPixmap::fromImage(code.scaled(140, 140, Qt::KeepAspectRatio, Qt::FastTransformation)));
        frame->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 12px; padding: 8px; }"));
        layout->addWidget(frame, 0, Qt::AlignHCenter);
        QLabel *caption
            = plainTextLabel(localized("transfer.scan-hint"), ComponentFont::sized(11), AppTheme::mutedInk(), card);
        caption->setObjectName(QStringLiteral("transfer-scan-hint"));
        caption->setWordWrap(false);
        layout->addWidget(caption, 0, Qt::AlignHCenter);
    }
    return card;
}

QWidget *LocalTransferView::fileNameColumn(const QString &url, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = ToolScreenCanvas::section(column, 2);
    QLabel *name
        = plainTextLabel(QFileInfo(url).fileName(), ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), column);
    name->setObjectName(QStringLiteral("transfer-file-name"));
    layout->addWidget(name);
    const qint64 size = FileOperations::fileSize(url).value_or(0);
    layout->addWidget(plainTextLabel(ByteCountFormatter::string(size, AppLocalization::selectedLocale()),
        ComponentFont::sized(11), AppTheme::mutedInk(), column));
    return column;
}

QWidget *LocalTransferView::sharedFileRow(const QString &url)
{
    QWidget *row = rowFrame(nullptr);
    row->setProperty("path", url);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    QLabel *icon = symbolLabel(fileIconName(url), 16, blueTint(), row);
    icon->setFixedWidth(24);
    layout->addWidget(icon);
    layout->addWidget(fileNameColumn(url, row), 1);
    QToolButton *look = roundButton(
        QStringLiteral("transfer-preview"), QStringLiteral("eye"), blueTint(), 0.1, localized("transfer.preview"), row);
    connect(look, &QToolButton::clicked, this, [this, url] { preview(url); });
    layout->addWidget(look);
    QToolButton *remove = roundButton(QStringLiteral("transfer-delete"), QStringLiteral("trash"), QColor(255, 59, 48),
        0.08, localized("transfer.delete"), row);
    connect(remove, &QToolButton::clicked, this, [this, url] { deleteSharedFile(url); });
    layout->addWidget(remove);
    return row;
}

QWidget *LocalTransferView::sharedBoxSection()
{
    auto *card = new ToolSurfaceCard(blueTint());
    card->setObjectName(QStringLiteral("transfer-share-box"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(
        symbolHeading(QStringLiteral("tray.full.fill"),
            AppLocalization::plural(QStringLiteral("transfer.shared-count"), m_sharedFiles.size()), blueTint(), card),
        1);
    if (!m_sharedFiles.isEmpty()) {
        auto *clear = new QPushButton(localized("transfer.clear"), card);
        clear->setObjectName(QStringLiteral("transfer-clear"));
        clear->setFlat(true);
        clear->setCursor(Qt::PointingHandCursor);
        clear->setFont(ComponentFont::sized(11));
        clear->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; }").arg(AppTheme::mutedInk().name()));
        connect(clear, &QPushButton::clicked, this, &LocalTransferView::clearShareBox);
        header->addWidget(clear);
    }
    layout->addLayout(header);

    auto *addRow = new QWidget(card);
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(10);
    QPushButton *photos = ToolButtonStyle::prominent(QStringLiteral("transfer-add-photos"),
        localized("transfer.photos"), blueTint(), addRow, QStringLiteral("photo.on.rectangle.angled"));
    QPushButton *files = ToolButtonStyle::bordered(QStringLiteral("transfer-add-files"), localized("transfer.files"),
        blueTint(), addRow, QStringLiteral("folder.badge.plus"));
    connect(photos, &QPushButton::clicked, this, &LocalTransferView::pickPhotos);
    connect(files, &QPushButton::clicked, this, &LocalTransferView::pickFiles);
    addLayout->addWidget(photos, 1);
    addLayout->addWidget(files);
    addRow->setEnabled(!m_isImportingMedia);
    layout->addWidget(addRow);

    if (m_isImportingMedia) {
        QLabel *progress
            = plainTextLabel(m_importProgressText.isEmpty() ? localized("transfer.importing") : m_importProgressText,
                ComponentFont::sized(11), AppTheme::teal(), card);
        progress->setObjectName(QStringLiteral("transfer-progress"));
        layout->addWidget(progress);
    }

    if (m_sharedFiles.isEmpty()) {
        auto *empty = new QWidget(card);
        auto *emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, 12, 0, 12);
        emptyLayout->setSpacing(6);
        QColor faded = AppTheme::mutedInk();
        faded.setAlphaF(0.6f);
        emptyLayout->addWidget(
            symbolLabel(QStringLiteral("square.and.arrow.down.on.square"), 22, faded, empty), 0, Qt::AlignHCenter);
        QLabel *text
            = plainTextLabel(localized("transfer.empty"), ComponentFont::sized(11), AppTheme::mutedInk(), empty);
        text->setObjectName(QStringLiteral("transfer-empty"));
        text->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
        layout->addWidget(empty);
    } else {
        auto *rows = new QVBoxLayout;
        rows->setSpacing(8);
        for (const QString &url : m_sharedFiles)
            rows->addWidget(sharedFileRow(url));
        layout->addLayout(rows);
    }
    return card;
}

QWidget *LocalTransferView::receivedFilesSection()
{
    auto *card = new ToolSurfaceCard(blueTint());
    card->setObjectName(QStringLiteral("transfer-received"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(10);
    layout->addWidget(symbolHeading(QStringLiteral("arrow.down.circle.fill"),
        AppLocalization::plural(QStringLiteral("transfer.received-count"), m_service->receivedFiles().size()),
        blueTint(), card));
    for (const QString &url : m_service->receivedFiles()) {
        QWidget *row = rowFrame(card);
        row->setObjectName(QStringLiteral("transfer-received-row"));
        row->setStyleSheet(
            QStringLiteral("#transfer-received-row { background: rgba(255,255,255,217); border-radius: 10px; }"));
        row->setProperty("path", url);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 10, 10, 10);
        rowLayout->addWidget(fileNameColumn(url, row), 1);
        QToolButton *look = roundButton(QStringLiteral("transfer-received-preview"), QStringLiteral("eye"), blueTint(),
            0.1, localized("transfer.preview"), row);
        connect(look, &QToolButton::clicked, this, [this, url] { preview(url); });
        rowLayout->addWidget(look);
        QToolButton *send = roundButton(QStringLiteral("transfer-share"), QStringLiteral("square.and.arrow.up"),
            blueTint(), 0.1, localized("transfer.share"), row);
        connect(send, &QToolButton::clicked, this, [this, url, send] { share(url, send); });
        rowLayout->addWidget(send);
        layout->addWidget(row);
    }
    return card;
}

#include "moc_LocalTransferView.cpp"
