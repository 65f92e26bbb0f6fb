/*
 * Collects files from a dialog or a drop, loads their pages on a background thread and hands the
 * outcome to the caller's callbacks. The dialog and the drop both filter through localFiles and
 * then meet in loadFromPaths, which lets one load run at a time by means of m_isLoading. That flag
 * also decides in refresh whether the loading text or the two buttons show. A second flag,
 * m_isTargeted, follows the drag and makes paintEvent outline the sheet.
 */
#include "features/documents/scan/DocumentScannerView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/scan/ScanImportLoader.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"

namespace {

// The dropped URLs that name local regular files; links, folders and pipes never load.
QStringList localFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // isFile follows symbolic links and canonicalFilePath resolves them, so a link to a
        // regular file is listed under the path of its target.
        const QFileInfo info(url.toLocalFile());
        if (info.isFile())
            paths.append(info.canonicalFilePath());
    }
    return paths;
}

} // namespace

DocumentScannerView::DocumentScannerView(
    PagesCallback onCompletePages, std::function<void()> onCancel, ErrorCallback onError, QWidget *parent)
    : QDialog(parent)
    , m_onCompletePages(std::move(onCompletePages))
    , m_onCancel(std::move(onCancel))
    , m_onError(std::move(onError))
{
    setObjectName(QStringLiteral("scan-import-sheet"));
    setWindowTitle(AppLocalization::string(QStringLiteral("scan.mac.title")));
    // Qt sends the drag and drop events below only to widgets that accept drops.
    setAcceptDrops(true);
    setMinimumSize(460, 340);
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(canvas);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 36);
    column->setSpacing(22);
    // This stretch and the one at the end of the column share the spare height, which keeps the
    // content centred.
    column->addStretch(1);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("doc.text.viewfinder"), 52, AppTheme::teal())
                          .scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title = plainTextLabel(AppLocalization::string(QStringLiteral("scan.mac.title")),
        ComponentFont::headline(QFont::Bold), AppTheme::ink(), this);
    title->setAlignment(Qt::AlignCenter);
    auto *description = plainTextLabel(AppLocalization::string(QStringLiteral("scan.mac.description")),
        ComponentFont::subheadline(), AppTheme::mutedInk(), this);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setContentsMargins(28, 0, 28, 0);
    texts->addWidget(title);
    texts->addWidget(description);
    column->addLayout(texts);

    m_loadingLabel = plainTextLabel(AppLocalization::string(QStringLiteral("common.loading")),
        ComponentFont::subheadline(), AppTheme::mutedInk(), this);
    m_loadingLabel->setObjectName(QStringLiteral("scan-import-loading"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_loadingLabel);

    m_pickButton = new PrimaryToolActionButton(
        QStringLiteral("scan.mac.pick-file"), QStringLiteral("folder.badge.plus"), AppTheme::teal(),
        [this] { pickFiles(); }, this);
    m_pickButton->setObjectName(QStringLiteral("scan-import-pick"));
    m_pickButton->setFixedWidth(280);
    column->addWidget(m_pickButton, 0, Qt::AlignHCenter);
    m_cancelButton = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), this);
    m_cancelButton->setObjectName(QStringLiteral("scan-import-cancel"));
    m_cancelButton->setFlat(true);
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    // Only the callback runs; the dialog does not close itself here.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    column->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Comes last because it needs the loading label and both buttons. Until then all three count
    // as shown.
    refresh();
}

void DocumentScannerView::pickFiles()
{
    // No dialog opens during a load. loadFromPaths checks the flag again when the dialog answers.
    if (m_isLoading)
        return;
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("scan.mac.pick-file"));
    // Both letter cases are listed for file dialogs that match patterns by case.
    request.nameFilter = QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.webp *.tif *.tiff *.bmp *.gif "
                                        "*.JPG *.JPEG *.PNG *.HEIC *.HEIF *.WEBP *.TIF *.TIFF *.BMP *.GIF);;")
        + FileDialogs::pdfNameFilter;
    request.multiple = true;
    request.objectName = QStringLiteral("scan-import-files");
    FileDialogs::chooseFiles(
        this, request,
        [this](const QStringList &files) {
            // The names become URLs so that picked files pass the same filter as dropped ones.
            QList<QUrl> urls;
            for (const QString &file : files)
                urls.append(QUrl::fromLocalFile(file));
            loadFromPaths(localFiles(urls));
        },
        [] {});
}

void DocumentScannerView::loadFromPaths(const QStringList &paths)
{
    // The empty check also guards the worker below, which calls paths.first() when a load fails.
    if (m_isLoading || paths.isEmpty())
        return;
    // Set before the work starts, so a second call made before the result arrives is turned away.
    // The flag is read and written on the GUI thread, never in the worker.
    m_isLoading = true;
    refresh();
    // The parent carries the result, so a load outliving the sheet still reaches the screen.
    QObject *context = parent() ? parent() : this;
    // Turns null when the sheet is destroyed, which may happen before the result arrives.
    QPointer<DocumentScannerView> sheet(this);
    // No handle to the token is kept, so nothing in this class can stop a load once it has begun.
    // The worker holds its own copy of the paths and does not touch the sheet.
    BackgroundCall::start<ProcessingError>(
        context, CancellationToken(),
        [paths] {
            // Whatever the loader throws leaves as one kind of error, unreadableFile, carrying the
            // first path of the list.
            try {
                return ScanImportLoader::loadPages(paths);
            } catch (...) {
                throw ProcessingError::unreadableFile(paths.first());
            }
        },
        [sheet, onComplete = m_onCompletePages, onError = m_onError](
            const ProcessingOutcome<QList<ScannedDocumentPage>> &outcome) {
            // The sheet is reset before the callbacks run, since a callback may close or delete
            // it. The callbacks are copies held by this lambda, so they work without the sheet
            // too.
            if (sheet) {
                sheet->m_isLoading = false;
                sheet->refresh();
            }
            // An outcome with no pages counts as a failure. An error is passed on as it is; an
            // empty page list, or an outcome with neither value nor error, is reported as
            // unreadableFile without a path.
            if (!outcome.hasValue() || outcome.value().isEmpty()) {
                if (onError)
                    onError(
                        outcome.isError() ? outcome.error() : ProcessingError(ProcessingError::Kind::unreadableFile));
            } else if (onComplete) {
                onComplete(outcome.value());
            }
        });
}

void DocumentScannerView::dragEnterEvent(QDragEnterEvent *event)
{
    // Asks only whether there are URLs; which of them are local files is settled at the drop.
    if (!event->mimeData()->hasUrls())
        return;
    m_isTargeted = true;
    update();
    event->acceptProposedAction();
}

void DocumentScannerView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_isTargeted = false;
    update();
    QDialog::dragLeaveEvent(event);
}

void DocumentScannerView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event when a drag ends in a drop, so the outline has to be taken away
    // here.
    m_isTargeted = false;
    update();
    if (dropURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool DocumentScannerView::dropURLs(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    // The result of the filter does not change the answer. A single web address is accepted, gives
    // an empty list and starts no load; a drop during a load is accepted and ignored in the same
    // way.
    loadFromPaths(localFiles(urls));
    return true;
}

void DocumentScannerView::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!m_isTargeted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::teal(), 2));
    // The pen is 2 wide and centred on the path, so insetting by 1 keeps the whole stroke inside.
    // On a 460 by 340 sheet the path is 458 by 338 and starts at (1, 1).
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
}

// Both buttons are hidden during a load, which leaves the loading text in their place.
void DocumentScannerView::refresh()
{
    m_loadingLabel->setVisible(m_isLoading);
    m_pickButton->setVisible(!m_isLoading);
    m_cancelButton->setVisible(!m_isLoading);
}

#include "moc_DocumentScannerView.cpp"
