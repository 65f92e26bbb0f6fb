/*
 * Builds the card's widgets once, from top to bottom, and afterwards changes them in place: the
 * title, the notice, the preview and the message row. The buttons run the same public methods that
 * other code can call, so those methods carry their own guards. Sheets and the share menu delete
 * themselves on close and are held by QPointer, so a null pointer means that none is open. Saving
 * works in two steps, with a flag held from saveToDisk() until exportFinished().
 */
#include "shared/components/ProcessingResultCardContent.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/files/FileOperations.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/ProcessingResultLayout.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/ResultActionButton.h"
#include "shared/components/ResultCompareSwitch.h"
#include "shared/components/ResultGridView.h"
#include "shared/components/ResultNotice.h"
#include "shared/components/ResultPDFSheet.h"
#include "shared/components/ResultSinglePreview.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

// Plain text format keeps file names or messages with markup characters from being read as rich
// text. The colour goes into the label's own palette, which showMessage() later edits the same
// way.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QColor savedGreen()
{
    return QColor(0x24, 0x8a, 0x3d);
}

} // namespace

ProcessingResultCardContent::ProcessingResultCardContent(ProcessingResultCardInput input, QWidget *parent)
    : QWidget(parent)
    , m_input(std::move(input))
{
    setObjectName(QStringLiteral("processing-result-card"));
    auto *layout = new QVBoxLayout(this);
    // paintEvent() draws the surface inside the shadow margins, so the layout adds them to the
    // padding; with the padding alone the widgets would sit too close to the surface's edge or
    // over its shadow.
    const QMargins shadow = ToolSurfaceStyle::shadowMargins();
    const int padding = ToolSurfaceStyle::contentPadding;
    layout->setContentsMargins(
        shadow.left() + padding, shadow.top() + padding, shadow.right() + padding, shadow.bottom() + padding);
    layout->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto *seal = new QLabel(this);
    seal->setPixmap(
        SystemSymbols::tinted(QStringLiteral("checkmark.seal.fill"), 17, AppTheme::teal(), devicePixelRatioF()));
    m_titleLabel = textLabel(titleText(), ComponentFont::headline(), AppTheme::teal(), this);
    m_titleLabel->setObjectName(QStringLiteral("result-title"));
    m_titleLabel->setWordWrap(true);
    heading->addWidget(seal, 0, Qt::AlignTop);
    heading->addWidget(m_titleLabel, 1);
    layout->addLayout(heading);

    auto *status = textLabel(AppLocalization::string(QStringLiteral("result.ready-to-share")),
        ComponentFont::footnote(), AppTheme::mutedInk(), this);
    status->setObjectName(QStringLiteral("result-status"));
    status->setWordWrap(true);
    layout->addWidget(status);
    m_notice = new ResultNotice(this);
    m_notice->setNotice(m_input.notice);
    layout->addWidget(m_notice);

    // Without a switch m_compare stays null, which setShowsOriginal() has to allow for.
    if (ProcessingResultLayout::showsCompareSwitch(m_input.paths, m_input.inputPath)) {
        m_compare = new ResultCompareSwitch(m_showsOriginal, this);
        connect(m_compare, &ResultCompareSwitch::showsOriginalChanged, this,
            [this](bool showsOriginal) { setShowsOriginal(showsOriginal); });
        layout->addWidget(m_compare);
    }

    // A layout of its own keeps the preview's place between the switch and the buttons, so
    // rebuildPreview() can swap the widget without working out an index.
    m_previewSlot = new QVBoxLayout;
    m_previewSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_previewSlot);
    rebuildPreview();

    auto *quickLook
        = new ResultActionButton(QStringLiteral("eye"), QStringLiteral("mac.result.quicklook"), AppTheme::teal(), this);
    quickLook->setObjectName(QStringLiteral("result-quicklook"));
    quickLook->setMinimumHeight(34);
    quickLook->setShrinksTitle(false);
    quickLook->setEnabled(!m_input.paths.isEmpty());
    connect(quickLook, &QAbstractButton::clicked, this, &ProcessingResultCardContent::showQuickLook);
    layout->addWidget(quickLook);

    buildActions(layout);

    m_messageRow = new QWidget(this);
    m_messageRow->setObjectName(QStringLiteral("result-message"));
    auto *messageLayout = new QHBoxLayout(m_messageRow);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(6);
    m_messageIcon = new QLabel(m_messageRow);
    m_messageText = textLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_messageRow);
    m_messageText->setObjectName(QStringLiteral("result-message-text"));
    m_messageText->setWordWrap(true);
    messageLayout->addWidget(m_messageIcon, 0, Qt::AlignVCenter);
    messageLayout->addWidget(m_messageText, 1, Qt::AlignVCenter);
    // Hidden until the first message; showMessage() reads this state to decide whether to fade the
    // row in.
    m_messageRow->hide();
    layout->addWidget(m_messageRow);
}

// The pointers are null for sheets that are already gone. Closing happens in the destructor's
// body, while the members still exist, so the handler that openPDF() connects can still use them.
ProcessingResultCardContent::~ProcessingResultCardContent()
{
    // The sheets belong to the window, not to this content: close them with it.
    if (m_quickLook)
        m_quickLook->close();
    if (m_pdfSheet)
        m_pdfSheet->close();
    if (m_shareMenu)
        m_shareMenu->close();
}

// Save, share and retry divide one row evenly; the rest stack below it. For a single "a.jpg"
// without callbacks this gives save, share and reveal. A single "a.pdf" kept in the app adds the
// storage hint, and with both callbacks also retry and export as images.
void ProcessingResultCardContent::buildActions(QVBoxLayout *layout)
{
    auto *actions = new QVBoxLayout;
    actions->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    m_save = new ResultActionButton(
        QStringLiteral("square.and.arrow.down"), QStringLiteral("result.save-to-disk"), AppTheme::teal(), this);
    m_save->setObjectName(QStringLiteral("result-save-to-disk"));
    connect(m_save, &QAbstractButton::clicked, this, &ProcessingResultCardContent::saveToDisk);
    row->addWidget(m_save, 1);

    m_share = new ResultActionButton(QStringLiteral("square.and.arrow.up"),
        ProcessingResultLayout::shareTitleKey(m_input.paths), AppTheme::teal(), this);
    m_share->setObjectName(QStringLiteral("result-share"));
    m_share->setProminent(false);
    connect(m_share, &QAbstractButton::clicked, this, &ProcessingResultCardContent::share);
    row->addWidget(m_share, 1);

    if (m_input.onRetry) {
        auto *retry = new ResultActionButton(
            QStringLiteral("arrow.clockwise"), QStringLiteral("result.retry"), AppTheme::mutedInk(), this);
        retry->setObjectName(QStringLiteral("result-retry"));
        // The connection holds its own copy of the callback. Running it may make the host replace
        // this content, which is why the card deletes old content later and not during the click.
        connect(retry, &QAbstractButton::clicked, this, [retryAction = m_input.onRetry] { retryAction(); });
        row->addWidget(retry, 1);
    }
    actions->addLayout(row);

    const bool documents = hasDocumentResult();
    // A callback alone is not enough: a run that gave only images, videos or audio gets no export
    // button.
    if (m_input.onExportImages && documents) {
        auto *exportImages = new ResultActionButton(
            QStringLiteral("photo.stack"), QStringLiteral("result.export-as-images"), AppTheme::teal(), this);
        exportImages->setObjectName(QStringLiteral("result-export-images"));
        connect(
            exportImages, &QAbstractButton::clicked, this, [exportAction = m_input.onExportImages] { exportAction(); });
        actions->addWidget(exportImages);
    }
    if (documents && m_input.keptInApp) {
        auto *hint = textLabel(AppLocalization::string(QStringLiteral("result.storage-hint.mac")),
            ComponentFont::sized(10.5), AppTheme::mutedInk(), this);
        hint->setObjectName(QStringLiteral("result-storage-hint"));
        hint->setWordWrap(true);
        actions->addWidget(hint);
    }
    auto *reveal = new ResultActionButton(
        QStringLiteral("folder"), QStringLiteral("result.reveal-finder"), AppTheme::teal(), this);
    reveal->setObjectName(QStringLiteral("result-reveal-finder"));
    reveal->setShrinksTitle(false);
    connect(reveal, &QAbstractButton::clicked, this, &ProcessingResultCardContent::revealInFinder);
    actions->addWidget(reveal);
    layout->addLayout(actions);
}

// The title is stored as given and looked up again in titleText(), so a key and a ready text take
// the same path.
void ProcessingResultCardContent::setTitle(const QString &title)
{
    m_input.title = title;
    m_titleLabel->setText(titleText());
}

void ProcessingResultCardContent::setNotice(const std::optional<ProcessingError> &notice)
{
    m_input.notice = notice;
    m_notice->setNotice(notice);
}

QString ProcessingResultCardContent::titleText() const
{
    return AppLocalization::string(m_input.title);
}

bool ProcessingResultCardContent::hasDocumentResult() const
{
    return ProcessingResultLayout::hasDocumentResult(m_input.paths);
}

// An unreadable file counts as 0 bytes and so reads the same as an empty one.
QString ProcessingResultCardContent::fileSize(const QString &path)
{
    return ProcessingResultTexts::fileSize(FileOperations::fileSize(path).value_or(0));
}

void ProcessingResultCardContent::setShowsOriginal(bool showsOriginal)
{
    if (showsOriginal == m_showsOriginal)
        return;
    // Stored before the switch is touched: if the switch reports the change back through its
    // signal, the nested call finds equal values and returns, and the preview is built once.
    m_showsOriginal = showsOriginal;
    if (m_compare && m_compare->showsOriginal() != showsOriginal)
        m_compare->setShowsOriginal(showsOriginal);
    rebuildPreview();
}

void ProcessingResultCardContent::rebuildPreview()
{
    // Null on the first call, which comes from the constructor.
    if (m_preview) {
        m_previewSlot->removeWidget(m_preview);
        m_preview->deleteLater();
    }
    // The lambda has the same name as the method, so the call inside needs `this->` to reach the
    // method.
    const auto openPDF = [this](const QString &path) { this->openPDF(path); };
    // With the output "b.jpg" and the input "a.jpg", the single preview shows "b.jpg", or "a.jpg"
    // while the original is chosen. Two outputs, no outputs, or the original chosen without an
    // input give no path, and the grid is built from the outputs instead.
    if (const auto single
        = ProcessingResultLayout::singlePreviewPath(m_input.paths, m_input.inputPath, m_showsOriginal))
        m_preview = new ResultSinglePreview(*single, openPDF, this);
    else
        m_preview = new ResultGridView(m_input.paths, openPDF, this);
    m_previewSlot->addWidget(m_preview);
}

void ProcessingResultCardContent::showQuickLook()
{
    // A second request while the sheet is open is ignored. Once it closes it is deleted, the
    // QPointer turns null and the next request goes through.
    if (m_input.paths.isEmpty() || m_quickLook)
        return;
    auto *sheet = new MacResultQuickLookSheet(m_input.paths, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_quickLook = sheet;
    sheet->open();
}

void ProcessingResultCardContent::saveToDisk()
{
    // The disabled button stops clicks only; the flag also stops direct calls while an export is
    // under way.
    if (m_isShowingExportPicker)
        return;
    m_isShowingExportPicker = true;
    m_save->setEnabled(false);
    auto *sheet = new DocumentExportSheet(
        m_input.paths, [this](DocumentExportOutcome outcome) { exportFinished(outcome); }, this);
    sheet->present();
}

// Lifts the flag and enables the button before looking at the outcome, so saving can be tried
// again after each of them. A cancelled export leaves an earlier message and m_isSaved as they
// were.
void ProcessingResultCardContent::exportFinished(DocumentExportOutcome outcome)
{
    m_isShowingExportPicker = false;
    m_save->setEnabled(true);
    switch (outcome) {
    case DocumentExportOutcome::saved:
        showMessage(AppLocalization::string(QStringLiteral("result.saved-to-disk")), true);
        break;
    case DocumentExportOutcome::failed:
        showMessage(AppLocalization::string(QStringLiteral("result.save-failed")), false);
        break;
    case DocumentExportOutcome::cancelled:
        // Nothing was written and nothing changes.
        break;
    }
}

// `saved` picks the icon and colour and replaces m_isSaved. If a save succeeds and the next one
// fails, the row stays in view, its text changes without a fade, the green gives way to the muted
// colour and isSaved() is false again.
void ProcessingResultCardContent::showMessage(const QString &message, bool saved)
{
    m_isSaved = saved;
    m_message = message;
    const QColor color = saved ? savedGreen() : AppTheme::mutedInk();
    // The icon is as tall as a line of the message's font, so the two match at any font size.
    const int glyph = QFontMetrics(ComponentFont::footnote()).height();
    m_messageIcon->setPixmap(
        SystemSymbols::tinted(saved ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("info.circle.fill"),
            glyph, color, devicePixelRatioF()));
    QPalette palette = m_messageText->palette();
    palette.setColor(QPalette::WindowText, color);
    m_messageText->setPalette(palette);
    m_messageText->setText(message);
    // isHidden() tells whether the row itself was hidden, whatever its ancestors do. isVisible()
    // would also be false under a hidden window and would start the fade again for a row already
    // shown.
    const bool appearing = m_messageRow->isHidden();
    m_messageRow->show();
    if (appearing) {
        auto *fade = new QGraphicsOpacityEffect(m_messageRow);
        m_messageRow->setGraphicsEffect(fade);
        // Opacity rises evenly from 0 to 1, so it is 0.5 after 110 ms. The row owns both the
        // effect and the animation, and they go with it if the content is deleted midway.
        auto *animation = new QPropertyAnimation(fade, "opacity", m_messageRow);
        animation->setDuration(220);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        // The effect goes once the row is fully shown, so the text draws crisply.
        connect(animation, &QPropertyAnimation::finished, m_messageRow,
            [row = m_messageRow] { row->setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// An open menu is closed and replaced, not kept as with Quick Look. The new one gets the point
// under the share button's left edge in screen coordinates: a button at (100, 200) that is 40 high
// gives (100, 240).
void ProcessingResultCardContent::share()
{
    if (m_shareMenu)
        m_shareMenu->close();
    auto *menu = new ShareSheet(m_input.paths, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_shareMenu = menu;
    menu->popup(m_share->mapToGlobal(QPoint(0, m_share->height())));
}

void ProcessingResultCardContent::revealInFinder()
{
    // Only the first output is revealed, also when there are several. The check matters because
    // constFirst() must not be called on an empty list.
    if (!m_input.paths.isEmpty())
        MacFinderHelper::revealInFinder(m_input.paths.constFirst());
}

// Asking for the document already open does nothing; asking for another closes the current sheet
// and opens a new one, so at most one is tracked at a time.
void ProcessingResultCardContent::openPDF(const QString &path)
{
    const PDFPreviewSheetItem item {path};
    if (m_pdfSheet && m_previewingPDF == item)
        return;
    if (m_pdfSheet)
        m_pdfSheet->close();
    // Set after the old sheet is closed: its finished handler still sees itself as m_pdfSheet and
    // clears m_previewingPDF, which would wipe the new item if it were stored earlier.
    m_previewingPDF = item;
    auto *sheet = new ResultPDFSheet(path, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // A sheet that finishes after another has taken its place must not clear the newer one's
        // item.
        if (m_pdfSheet == sheet)
            m_previewingPDF.reset();
    });
    m_pdfSheet = sheet;
    sheet->open();
}

void ProcessingResultCardContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ToolSurfaceStyle::paint(painter, QRectF(rect()).marginsRemoved(ToolSurfaceStyle::shadowMargins()));
}

#include "moc_ProcessingResultCardContent.cpp"
