/*
 * Draws the transfer screen and passes the user's actions to LocalTransferState, which it owns.
 * The control card is built once, while the cards below it are thrown away and rebuilt by render()
 * each time the state emits changed(). A click therefore goes to the state, the state changes and
 * emits, and the new picture is read back from it. Window activity and the show and hide events
 * also reach the state, where they stop or resume the server or rescan the box. The error alert
 * follows the service's error in the same pass.
 */
#include "features/conversion/localtransfer/LocalTransferView.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "platform/files/FileOperations.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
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

namespace {

QColor blueTint()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// When the usual export folder cannot be had, the system's temporary folder takes its place, so
// the default constructor still has somewhere to put the share box.
FileExportService exportFolder()
{
    try {
        return FileExportService::live();
    } catch (...) {
        return FileExportService(QDir::tempPath());
    }
}

// The parent must not be null: its pixel ratio decides the resolution at which the symbol is
// drawn, which keeps it sharp on scaled displays.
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
    // The stretch of 1 gives the text the width that the icon leaves.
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
    // A radius of 14 on a 28 by 28 button makes a circle. HexArgb writes the alpha into the colour
    // name; the plain name() would drop it and give a solid fill.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 14px; background: %1; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

QWidget *rowFrame(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("transfer-file-row"));
    row->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the background off the labels and buttons inside the row,
    // which would otherwise inherit it. An alpha of 217 out of 255 is about 85 percent white.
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
    , m_state(new LocalTransferState(exporter, std::move(options), this))
{
    setObjectName(QStringLiteral("local-transfer-screen"));
    setWindowTitle(AppLocalization::string("transfer.title"));
    // Tells when the window becomes active or stops being so, which is separate from this widget
    // being shown or hidden.
    m_scenePhase = new WindowScenePhase(this);

    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20, QStringLiteral("local-transfer-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("transfer.title"), QStringLiteral("transfer.subtitle"),
        QStringLiteral("wifi.circle"), ToolCategory::conversion, std::nullopt, content));
    // This card stays for the life of the screen. Its labels and buttons are kept in members that
    // render() updates in place.
    column->addWidget(serviceControlCard());
    // Holds just the cards that render() replaces. Keeping them in a layout of their own lets them
    // be discarded without touching the hero and the control card above.
    m_sections = new QVBoxLayout;
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(20);
    column->addLayout(m_sections);
    // Takes up the spare height, so the cards stay together at the top when there are few of them.
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    connect(m_state, &LocalTransferState::changed, this, &LocalTransferView::render);
    // Each phase other than active counts as inactive and stops the server.
    connect(m_scenePhase, &WindowScenePhase::changed, this, [this](WindowScenePhase::Phase phase) {
        m_state->windowActivityChanged(phase == WindowScenePhase::Phase::active);
    });
    // The first drawing has to come after the control card, the sections layout and the wait host
    // exist, since render() uses them without checking.
    render();
}

LocalTransferView::~LocalTransferView()
{
    // The window's teardown below must not reach this screen any more; the state's own
    // teardown (the server stopped, the copies removed) comes first.
    disconnect(m_scenePhase, nullptr, this, nullptr);
    disconnect(m_state, nullptr, this, nullptr);
    // The state is also a child of this widget. Deleting it by hand takes it off the parent's
    // list, so the base class does not delete it a second time.
    delete m_state;
}

void LocalTransferView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The box may have changed while the screen was hidden. The rescan emits changed(), so showing
    // the screen also redraws it.
    m_state->refreshShareBox();
}

void LocalTransferView::hideEvent(QHideEvent *event)
{
    // A minimized window is the background phase, not a screen that was left.
    if (!event->spontaneous())
        m_state->leave();
    QWidget::hideEvent(event);
}

// Empty text gives a null image, which accessInfoCard() takes as a sign to leave out the code and
// its caption.
QImage LocalTransferView::generateQRCode(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QrCodeImages::generate(text, 5);
}

QString LocalTransferView::fileIconName(const QString &url)
{
    // Lower-casing makes "IMG.JPG" match the jpg entry. Only the part after the last dot counts,
    // so "backup.tar.gz" is looked up as gz and shown as an archive.
    const QString extension = QFileInfo(url).suffix().toLower();
    struct IconRule
    {
        QStringList extensions;
        const char *symbol;
    };
    // Built at the first call and kept, as rows ask for an icon at each redraw. An extension
    // belongs in one rule only, because the first match wins.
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
    // Reached by names without an extension and by extensions that no rule lists.
    return QStringLiteral("doc");
}

void LocalTransferView::pickFiles()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("transfer.files");
    request.multiple = true;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The chosen files are copied straight into the box by the state. Dismissing the dialog
    // changes nothing.
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { m_state->addFilesToShareBox(files); }, [] {});
}

void LocalTransferView::pickPhotos()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("transfer.photos");
    request.multiple = true;
    request.directory = PhotoLibrary::folder();
    request.objectName = QStringLiteral("transfer-photo-picker");
    // The filter is collected from the system's MIME database, so it follows the image and video
    // types known on this machine instead of a fixed list.
    QStringList patterns;
    const QList<QMimeType> types = QMimeDatabase().allMimeTypes();
    for (const QMimeType &type : types) {
        if (type.name().startsWith(QLatin1String("image/")) || type.name().startsWith(QLatin1String("video/")))
            for (const QString &suffix : type.suffixes())
                patterns.append(QStringLiteral("*.") + suffix);
    }
    // Several types can share a suffix, and each pattern is needed only once.
    patterns.removeDuplicates();
    // Follows Qt's name filter form, a label and then the patterns in brackets, such as "Photos
    // (*.png *.jpg)".
    request.nameFilter = AppLocalization::string("transfer.photos") + QStringLiteral(" (")
        + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    // Unlike pickFiles(), this goes through the media import, which takes one item at a time and
    // reports its progress.
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &files) { m_state->importPickedPhotos(files); }, [] {});
}

void LocalTransferView::preview(const QString &url)
{
    auto *sheet = new MacResultQuickLookSheet({url}, window());
    // No pointer to the sheet is kept, so it has to delete itself when closed. Its parent is the
    // window, not a row, so a redraw of the rows leaves it open.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void LocalTransferView::share(const QString &url, QWidget *anchor)
{
    ShareSheet::popUnder({url}, anchor, this);
}

// Brings the alert in line with the service's error. No error closes an open alert, a new error
// replaces the text of the one already open, and otherwise an alert is made. Since render() calls
// this at each change, reusing the open alert keeps them from piling up.
void LocalTransferView::showAlert()
{
    const std::optional<ProcessingError> &error = m_state->service().error();
    if (!error) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (m_alert) {
        m_alert->setText(error->descriptionWithDetail());
        return;
    }
    m_alert = MessageBoxes::show(this, QMessageBox::Warning, AppLocalization::string("transfer.failure"),
        error->descriptionWithDetail(), QMessageBox::Ok, {{QMessageBox::Ok, AppLocalization::string("transfer.ok")}},
        [this](QMessageBox::StandardButton) {
            // Dismissing the alert clears the error, which emits stateChanged and leads to a
            // redraw. If the error is already gone there is nothing to clear, and the check avoids
            // another round.
            if (m_state->service().error())
                m_state->service().setError(std::nullopt);
        });
    if (m_alert) {
        m_alert->setObjectName(QStringLiteral("transfer-failure-alert"));
        m_alert->button(QMessageBox::Ok)->setObjectName(QStringLiteral("transfer-ok"));
    }
}

// Has to be callable at any time after construction, since each changed() leads here. It reads the
// whole picture from the state and keeps none of its own apart from the QR image.
void LocalTransferView::render()
{
    const bool running = m_state->service().isRunning();
    m_statusTitle->setText(AppLocalization::string(running ? "transfer.running" : "transfer.stopped"));
    m_statusTitle->setStyleSheet(
        QStringLiteral("color: %1;").arg((running ? AppTheme::teal() : AppTheme::ink()).name()));
    m_statusHint->setText(AppLocalization::string(running ? "transfer.same-network" : "transfer.start-hint"));
    m_startButton->setVisible(!running);
    // While the server is starting, the start button stays visible but disabled, and the stop
    // button appears only once it runs.
    m_startButton->setEnabled(!m_state->service().isStarting());
    m_stopButton->setVisible(running);

    // This can happen during a click on one of these very widgets: deleting a file rescans the
    // box, which emits changed() and arrives here before the click handler has returned. Do not
    // keep pointers to widgets of the sections across a redraw.
    ToolScreenCanvas::discardSections(m_sections);
    // The control card got its parent when it was added to the column, so this is the scrolled
    // content widget.
    QWidget *content = m_controlCard->parentWidget();
    // Cleared first, because only accessInfoCard() sets it again. A stopped server thus leaves no
    // old code behind.
    m_shownQRCode = QImage();
    if (running) {
        QLabel *footnote = plainTextLabel(
            AppLocalization::string("wait.transfer"), ComponentFont::footnote(), AppTheme::mutedInk(), content);
        footnote->setObjectName(QStringLiteral("transfer-wait-footnote"));
        m_sections->addWidget(footnote);
        m_sections->addWidget(accessInfoCard());
        m_sections->addWidget(sharedBoxSection());
    }
    // Shown even when the server is stopped, since stopping it does not empty the list of uploads.
    if (!m_state->service().receivedFiles().isEmpty())
        m_sections->addWidget(receivedFilesSection());
    // Busy covers both a copy or import under way and a server that is still starting.
    m_waitHost->toolWaiting(m_state->isBusy());
    showAlert();
}

QWidget *LocalTransferView::serviceControlCard()
{
    // Created without a parent; adding it to the column in the constructor gives it one, which
    // render() relies on.
    m_controlCard = new ToolSurfaceCard(blueTint());
    m_controlCard->setObjectName(QStringLiteral("transfer-service-card"));
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The title and the hint start out empty and get their texts from the first render().
    m_statusTitle = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), m_controlCard);
    m_statusTitle->setObjectName(QStringLiteral("transfer-status-title"));
    m_statusHint = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_controlCard);
    m_statusHint->setObjectName(QStringLiteral("transfer-status-hint"));
    m_statusHint->setWordWrap(true);
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_statusHint);
    row->addLayout(texts, 1);
    m_startButton = ToolButtonStyle::prominent(
        QStringLiteral("transfer-start"), AppLocalization::string("transfer.start"), blueTint(), m_controlCard);
    m_stopButton = ToolButtonStyle::bordered(
        QStringLiteral("transfer-stop"), AppLocalization::string("transfer.stop"), AppTheme::teal(), m_controlCard);
    // Both buttons act on the state directly. This screen changes only when the state reports
    // back.
    connect(m_startButton, &QPushButton::clicked, m_state, &LocalTransferState::startService);
    connect(m_stopButton, &QPushButton::clicked, m_state, &LocalTransferState::stopService);
    row->addWidget(m_startButton);
    row->addWidget(m_stopButton);
    m_controlCard->contentLayout()->addLayout(row);
    return m_controlCard;
}

// Built only while the server runs, as the service empties its address when it stops. The address
// shown, the copied one and the QR code come from the same string.
QWidget *LocalTransferView::accessInfoCard()
{
    auto *card = new ToolSurfaceCard(blueTint());
    card->setObjectName(QStringLiteral("transfer-access-card"));
    card->setContentPadding(20);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(16);
    layout->addWidget(plainTextLabel(AppLocalization::string("transfer.address"), ComponentFont::subheadline(),
                          AppTheme::ink(), card),
        0, Qt::AlignHCenter);

    const QString address = m_state->service().serverURLString();
    auto *addressRow = new QWidget(card);
    addressRow->setObjectName(QStringLiteral("transfer-address-row"));
    addressRow->setAttribute(Qt::WA_StyledBackground);
    addressRow->setStyleSheet(
        QStringLiteral("#transfer-address-row { background: rgba(255,255,255,217); border-radius: 10px; }"));
    auto *rowLayout = new QHBoxLayout(addressRow);
    rowLayout->setContentsMargins(14, 8, 14, 8);
    QFont mono = ComponentFont::headline();
    mono.setFamily(QStringLiteral("monospace"));
    // The hint lets Qt choose another fixed-width font where no family of that name exists.
    mono.setStyleHint(QFont::Monospace);
    QLabel *text = plainTextLabel(address, mono, AppTheme::teal(), addressRow);
    text->setObjectName(QStringLiteral("transfer-address"));
    // Keeps the address on one line; the user can select it with the mouse or the keyboard as well
    // as copy it with the button.
    text->setWordWrap(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rowLayout->addWidget(text);
    QPushButton *copy = ToolButtonStyle::bordered(
        QStringLiteral("transfer-copy"), AppLocalization::string("transfer.copy"), blueTint(), addressRow);
    connect(copy, &QPushButton::clicked, m_state, &LocalTransferState::copyAddress);
    rowLayout->addWidget(copy);
    layout->addWidget(addressRow, 0, Qt::AlignHCenter);

    // The code carries the full address with its session part, so a scanned link opens the same
    // session as a typed one.
    const QImage code = generateQRCode(address);
    if (!code.isNull()) {
        m_shownQRCode = code;
        auto *frame = new QLabel(card);
        frame->setObjectName(QStringLiteral("transfer-qr"));
        frame->setAccessibleName(address);
        // Fast scaling copies pixels without blending them, so the squares keep the hard edges a
        // scanner needs. The code fits into 140 by 140 pixels, and the padding adds 8 white pixels
        // on each side.
        frame->setPixmap(QPixmap::fromImage(code.scaled(140, 140, Qt::KeepAspectRatio, Qt::FastTransformation)));
        frame->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 12px; padding: 8px; }"));
        layout->addWidget(frame, 0, Qt::AlignHCenter);
        QLabel *caption = plainTextLabel(
            AppLocalization::string("transfer.scan-hint"), ComponentFont::sized(11), AppTheme::mutedInk(), card);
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
    // A file whose size cannot be read, for instance because it was just removed, is shown with a
    // size of zero and keeps its row.
    const qint64 size = FileOperations::fileSize(url).value_or(0);
    layout->addWidget(plainTextLabel(ByteCountFormatter::string(size, AppLocalization::selectedLocale()),
        ComponentFont::sized(11), AppTheme::mutedInk(), column));
    return column;
}

QWidget *LocalTransferView::sharedFileRow(const QString &url)
{
    // Made without a parent, which the row receives when sharedBoxSection() adds it to its layout.
    QWidget *row = rowFrame(nullptr);
    row->setProperty("path", url);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    QLabel *icon = symbolLabel(fileIconName(url), 16, blueTint(), row);
    icon->setFixedWidth(24);
    layout->addWidget(icon);
    layout->addWidget(fileNameColumn(url, row), 1);
    QToolButton *look = roundButton(QStringLiteral("transfer-preview"), QStringLiteral("eye"), blueTint(), 0.1,
        AppLocalization::string("transfer.preview"), row);
    // The path is captured by value, because the listing it comes from is replaced at each rescan.
    connect(look, &QToolButton::clicked, this, [this, url] { preview(url); });
    layout->addWidget(look);
    QToolButton *remove = roundButton(QStringLiteral("transfer-delete"), QStringLiteral("trash"), QColor(255, 59, 48),
        0.08, AppLocalization::string("transfer.delete"), row);
    // The state decides what deleting means: an upload goes to the trash and a local copy is
    // removed for good. The row disappears with the redraw that follows.
    connect(remove, &QToolButton::clicked, this, [this, url] { m_state->deleteSharedFile(url); });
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
            AppLocalization::plural(QStringLiteral("transfer.shared-count"), m_state->sharedFiles().size()), blueTint(),
            card),
        1);
    // An empty box has nothing to clear, so the button is left out.
    if (!m_state->sharedFiles().isEmpty()) {
        auto *clear = new QPushButton(AppLocalization::string("transfer.clear"), card);
        clear->setObjectName(QStringLiteral("transfer-clear"));
        clear->setFlat(true);
        clear->setCursor(Qt::PointingHandCursor);
        clear->setFont(ComponentFont::sized(11));
        clear->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; }").arg(AppTheme::mutedInk().name()));
        connect(clear, &QPushButton::clicked, m_state, &LocalTransferState::clearShareBox);
        header->addWidget(clear);
    }
    layout->addLayout(header);

    auto *addRow = new QWidget(card);
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(10);
    QPushButton *photos = ToolButtonStyle::prominent(QStringLiteral("transfer-add-photos"),
        AppLocalization::string("transfer.photos"), blueTint(), addRow, QStringLiteral("photo.on.rectangle.angled"));
    QPushButton *files = ToolButtonStyle::bordered(QStringLiteral("transfer-add-files"),
        AppLocalization::string("transfer.files"), blueTint(), addRow, QStringLiteral("folder.badge.plus"));
    connect(photos, &QPushButton::clicked, this, &LocalTransferView::pickPhotos);
    connect(files, &QPushButton::clicked, this, &LocalTransferView::pickFiles);
    addLayout->addWidget(photos, 1);
    addLayout->addWidget(files);
    // The state refuses new files during an import, so both buttons are disabled for that time.
    addRow->setEnabled(!m_state->isImportingMedia());
    layout->addWidget(addRow);

    if (m_state->isImportingMedia()) {
        // Only photo imports set a progress text. While plain files are copied it is empty, and so
        // it is just after a photo import begins, and the general text stands in.
        QLabel *progress
            = plainTextLabel(m_state->importProgressText().isEmpty() ? AppLocalization::string("transfer.importing")
                                                                     : m_state->importProgressText(),
                ComponentFont::sized(11), AppTheme::teal(), card);
        progress->setObjectName(QStringLiteral("transfer-progress"));
        layout->addWidget(progress);
    }

    if (m_state->sharedFiles().isEmpty()) {
        auto *empty = new QWidget(card);
        auto *emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, 12, 0, 12);
        emptyLayout->setSpacing(6);
        QColor faded = AppTheme::mutedInk();
        faded.setAlphaF(0.6f);
        emptyLayout->addWidget(
            symbolLabel(QStringLiteral("square.and.arrow.down.on.square"), 22, faded, empty), 0, Qt::AlignHCenter);
        QLabel *text = plainTextLabel(
            AppLocalization::string("transfer.empty"), ComponentFont::sized(11), AppTheme::mutedInk(), empty);
        text->setObjectName(QStringLiteral("transfer-empty"));
        text->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
        layout->addWidget(empty);
    } else {
        auto *rows = new QVBoxLayout;
        rows->setSpacing(8);
        // The rows keep the order of the listing, which puts the newest file first.
        for (const QString &url : m_state->sharedFiles())
            rows->addWidget(sharedFileRow(url));
        layout->addLayout(rows);
    }
    return card;
}

// Lists the uploads of this screen's lifetime. These rows offer preview and sharing but no
// deletion; a file is deleted in the shared box section, and the state then takes it out of this
// list too.
QWidget *LocalTransferView::receivedFilesSection()
{
    auto *card = new ToolSurfaceCard(blueTint());
    card->setObjectName(QStringLiteral("transfer-received"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(10);
    layout->addWidget(symbolHeading(QStringLiteral("arrow.down.circle.fill"),
        AppLocalization::plural(QStringLiteral("transfer.received-count"), m_state->service().receivedFiles().size()),
        blueTint(), card));
    for (const QString &url : m_state->service().receivedFiles()) {
        QWidget *row = rowFrame(card);
        // The new object name no longer matches the selector set by rowFrame(), so the same look
        // has to be given again under this name.
        row->setObjectName(QStringLiteral("transfer-received-row"));
        row->setStyleSheet(
            QStringLiteral("#transfer-received-row { background: rgba(255,255,255,217); border-radius: 10px; }"));
        row->setProperty("path", url);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 10, 10, 10);
        rowLayout->addWidget(fileNameColumn(url, row), 1);
        QToolButton *look = roundButton(QStringLiteral("transfer-received-preview"), QStringLiteral("eye"), blueTint(),
            0.1, AppLocalization::string("transfer.preview"), row);
        connect(look, &QToolButton::clicked, this, [this, url] { preview(url); });
        rowLayout->addWidget(look);
        QToolButton *send = roundButton(QStringLiteral("transfer-share"), QStringLiteral("square.and.arrow.up"),
            blueTint(), 0.1, AppLocalization::string("transfer.share"), row);
        // The button itself is captured as the anchor for the share menu. The connection ends with
        // the button, so the pointer is valid whenever this runs.
        connect(send, &QToolButton::clicked, this, [this, url, send] { share(url, send); });
        rowLayout->addWidget(send);
        layout->addWidget(row);
    }
    return card;
}

#include "moc_LocalTransferView.cpp"
