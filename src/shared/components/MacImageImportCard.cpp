/*
 * Takes images from two dialogs, from drops and from an inbox, and brings them all to load, which
 * stages them on a background call under a budget. The outcome returns to finish, which writes the
 * feedback line and passes a session with images to m_onImport. One import runs at a time:
 * m_importing and m_disabledByScreen close every entrance, and inbox deliveries wait until both
 * are false and the card is shown. The owner has to keep setExisting current, because an appending
 * import subtracts those numbers from its budget.
 */
#include "shared/components/MacImageImportCard.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/MacFileImportLease.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

// The outline over the card while a drag hovers: drawn above the surface, blind to the mouse.
class DropOutline final : public QWidget
{
public:
    explicit DropOutline(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mac-import-drop-outline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::teal(), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the whole
        // stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }
};

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Feedback contains file names, and plain text shows a name such as "<b>.png" as it is written
    // instead of reading it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Without an inbox the shared one is used. The card keeps a reference, so an inbox passed in must
// outlive it.
MacImageImportCard::MacImageImportCard(QString toolID, int maximum, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_toolID(std::move(toolID))
    , m_maximum(maximum)
    , m_inbox(inbox ? *inbox : MacFileImportInbox::shared())
{
    setObjectName(QStringLiteral("mac-image-import-card"));
    setAcceptDrops(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All controls live inside this surface, so updateEnabled can switch them with one call while
    // the card itself stays enabled.
    m_surface = new ToolSurfaceCard(AppTheme::teal(), this);
    m_surface->setContentPadding(18);
    outer->addWidget(m_surface);
    QVBoxLayout *layout = m_surface->contentLayout();
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(m_surface);
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("folder.badge.plus"), 18, AppTheme::teal(), devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *title = plainLabel(AppLocalization::string(QStringLiteral("mac.import.title")), m_surface);
    QFont headline = title->font();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    m_hint = plainLabel(AppLocalization::plural(QStringLiteral("mac.import.hint"), maximum), m_surface);
    QPalette muted = m_hint->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_hint->setPalette(muted);
    layout->addWidget(m_hint);

    auto *buttons = new QHBoxLayout;
    m_filesButton = new QPushButton(AppLocalization::string(QStringLiteral("mac.import.files")), m_surface);
    m_filesButton->setObjectName(QStringLiteral("mac-import-files"));
    m_folderButton = new QPushButton(AppLocalization::string(QStringLiteral("mac.import.folder")), m_surface);
    m_folderButton->setObjectName(QStringLiteral("mac-import-folder"));
    ToolButtonStyle::applyProminent(m_filesButton, AppTheme::teal());
    ToolButtonStyle::applyBordered(m_folderButton, AppTheme::teal());
    connect(m_filesButton, &QPushButton::clicked, this, &MacImageImportCard::pickFiles);
    connect(m_folderButton, &QPushButton::clicked, this, &MacImageImportCard::pickFolder);
    m_spinner = new ActivitySpinner(AppTheme::teal(), 16, m_surface);
    m_spinner->hide();
    buttons->addWidget(m_filesButton);
    buttons->addWidget(m_folderButton);
    buttons->addWidget(m_spinner);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *feedbackRow = new QHBoxLayout;
    m_feedbackIcon = new QLabel(m_surface);
    m_feedbackLabel = plainLabel(QString(), m_surface);
    m_feedbackLabel->setObjectName(QStringLiteral("mac-import-feedback"));
    feedbackRow->addWidget(m_feedbackIcon, 0, Qt::AlignTop);
    feedbackRow->addWidget(m_feedbackLabel, 1);
    layout->addLayout(feedbackRow);
    m_policyLabel = plainLabel(AppLocalization::string(QStringLiteral("mac.import.policy")), m_surface);
    m_policyLabel->setPalette(muted);
    layout->addWidget(m_policyLabel);
    // Icon, feedback and policy stay hidden until the first setFeedback shows them together;
    // nothing hides them again.
    m_feedbackIcon->hide();
    m_feedbackLabel->hide();
    m_policyLabel->hide();

    // A child of the card and not of the surface, and in no layout: resizeEvent places it by hand
    // and setTargeted raises it.
    m_dropOutline = new DropOutline(this);

    // Takes a delivery that arrives while the card is idle and shown. One that arrives at another
    // time is picked up by showEvent, setDisabledByScreen or setImporting.
    connect(&m_inbox, &MacFileImportInbox::changed, this, &MacImageImportCard::consumeInbox);
}

MacImageImportCard::~MacImageImportCard()
{
    // The background job never touches the card, but it would go on staging files for nobody;
    // cancelling asks it to stop.
    if (m_cancellation)
        m_cancellation->cancel();
}

void MacImageImportCard::setUnlimited()
{
    // Read when the next load works out its budget, so an import already running keeps the limits
    // it began with.
    m_unlimited = true;
    m_hint->setText(AppLocalization::string(QStringLiteral("mac.import.hint.unlimited")));
}

// Works out the budget of one import. Replacing gets the full maximum, appending only what is
// left: with a maximum of 20 and 5 existing images an append may take 15, a replacement 20.
DesktopImageImportService::Limits MacImageImportCard::limits(
    int maximum, int existingCount, qint64 existingBytes, bool append, bool unlimited)
{
    DesktopImageImportService::Limits limits;
    if (unlimited) {
        constexpr qint64 none = std::numeric_limits<qint64>::max();
        limits.maxImageCount = none;
        limits.maxTotalBytes = none;
        limits.maxFileBytes = none;
        limits.maxPixelCount = none;
        // Even without limits on count and size the number of inspected items stays bounded, so a
        // huge folder cannot keep the search going without end.
        limits.maxInspectedItems = 10'000;
        return limits;
    }
    limits.maxImageCount = maximum;
    limits.maxTotalBytes = totalByteCeiling;
    if (append) {
        // Stops at 0, so 25 existing images under a maximum of 20 leave room for none and not for
        // -5. The byte budget below does the same.
        limits.maxImageCount = std::max<qint64>(0, qint64(maximum) - existingCount);
        limits.maxTotalBytes = std::max<qint64>(0, totalByteCeiling - existingBytes);
    }
    limits.maxInspectedItems = 10'000;
    limits.maxFileBytes = PickedImageLoader::maximumFileBytes;
    limits.maxPixelCount = PickedImageLoader::maximumPixelCount;
    return limits;
}

QString MacImageImportCard::feedbackText(const DesktopImageImportSession &session)
{
    QString text = AppLocalization::plural(QStringLiteral("mac.import.feedback"), session.urls().size(),
        {qlonglong(session.urls().size()), session.skippedCount(), session.failedCount()});
    if (session.stoppedAtLimit())
        text += QLatin1Char(' ') + AppLocalization::string(QStringLiteral("mac.import.limit"));
    // Every file not taken is named with why, the first few of a long list.
    const QList<DesktopImageImportSession::NotTaken> &notTaken = session.notTaken();
    if (notTaken.isEmpty())
        return text;
    constexpr qsizetype namedAtMost = 5;
    QStringList named;
    // With 7 files not taken the loop names 5 and the line after it adds an entry for the other 2;
    // with exactly 5 there is no such entry.
    for (qsizetype i = 0; i < std::min(notTaken.size(), namedAtMost); ++i) {
        const QString name = QFileInfo(notTaken.at(i).path).fileName();
        // QFileInfo gives an empty file name for a path that ends in a slash, so the whole path is
        // shown then.
        named << AppLocalization::format(QStringLiteral("mac.import.not-taken.item.format"),
            {name.isEmpty() ? notTaken.at(i).path : name, notTakenReason(notTaken.at(i).reason)});
    }
    if (notTaken.size() > namedAtMost) {
        const qint64 more = notTaken.size() - namedAtMost;
        named << AppLocalization::plural(QStringLiteral("mac.import.not-taken.more.format"), more);
    }
    return text + QLatin1Char(' ')
        + AppLocalization::format(QStringLiteral("mac.import.not-taken.format"),
            {AppLocalization::selectedLocale().createSeparatedList(named)});
}

QString MacImageImportCard::notTakenReason(DesktopImageImportSession::Reason reason)
{
    switch (reason) {
    case DesktopImageImportSession::Reason::notAnImage:
        return AppLocalization::string(QStringLiteral("mac.import.reason.not-image"));
    case DesktopImageImportSession::Reason::link:
        return AppLocalization::string(QStringLiteral("mac.import.reason.link"));
    case DesktopImageImportSession::Reason::duplicate:
        return AppLocalization::string(QStringLiteral("mac.import.reason.duplicate"));
    case DesktopImageImportSession::Reason::tooLarge:
        return AppLocalization::string(QStringLiteral("mac.import.reason.too-large"));
    case DesktopImageImportSession::Reason::unreadable:
        return AppLocalization::string(QStringLiteral("mac.import.reason.unreadable"));
    case DesktopImageImportSession::Reason::overLimit:
        // Leaves the switch for the limit text below, which also answers a value outside the
        // listed ones.
        break;
    }
    return AppLocalization::string(QStringLiteral("mac.import.reason.limit"));
}

void MacImageImportCard::setDisabledByScreen(bool disabled)
{
    if (disabled == m_disabledByScreen)
        return;
    m_disabledByScreen = disabled;
    updateEnabled();
    // Deliveries that came in while the screen had the card disabled are still in the inbox, and
    // no new signal will announce them.
    if (!disabled)
        consumeInbox();
}

void MacImageImportCard::setExisting(int count, qint64 bytes)
{
    // The card does not add its own imports to these numbers; the owner reports the new totals.
    m_existingCount = count;
    m_existingBytes = bytes;
}

void MacImageImportCard::importPaths(const QStringList &paths)
{
    // A list without paths starts nothing and leaves the last feedback standing.
    if (paths.isEmpty())
        return;
    // Picks and drops append or replace as m_picksAppend says, while inbox deliveries always
    // append.
    load(std::make_shared<MacFileImportLease>(paths), m_picksAppend);
}

void MacImageImportCard::pickFiles()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("mac.import.title"));
    request.nameFilter = AppLocalization::string(QStringLiteral("mac.import.files"))
        + QStringLiteral(
            " (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff *.bmp *.gif *.webp *.JPG *.JPEG *.PNG *.HEIC)");
    request.multiple = true;
    request.objectName = QStringLiteral("mac-import-files-dialog");
    // The card may be destroyed before the answer comes, so the callback holds a guarded pointer
    // and does nothing once it is null.
    QPointer<MacImageImportCard> self(this);
    FileDialogs::chooseFiles(this, request, [self](const QStringList &files) {
        if (self)
            self->importPaths(files);
    });
}

void MacImageImportCard::pickFolder()
{
    QPointer<MacImageImportCard> self(this);
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("mac.import.title")),
        [self](const std::optional<QString> &folder) {
            // No folder means nothing was chosen. A chosen one goes on as a single path, and
            // staging looks for the images.
            if (self && folder)
                self->importPaths({*folder});
        });
}

void MacImageImportCard::load(std::shared_ptr<MacFileImportLease> lease, bool append)
{
    // A lease refused here is dropped with its paths, which is why consumeInbox makes the same
    // checks before it takes one out.
    if (m_importing || m_disabledByScreen)
        return;
    // Emits importingChanged before the budget is worked out, so numbers a directly connected
    // listener sets with setExisting still count.
    setImporting(true);

    const DesktopImageImportService::Limits budget
        = limits(m_maximum, m_existingCount, m_existingBytes, append, m_unlimited);
    CancellationToken cancellation;
    // hideEvent and the destructor cancel through this copy, while the job and its completion hold
    // copies of their own.
    m_cancellation = cancellation;

    QString root = m_temporaryRoot;
    // A missing scratch folder leaves the root empty. The job then throws, so this failure ends
    // through the same completion as the others.
    if (root.isEmpty())
        root = ScratchSpace::userRoot().value_or(QString());

    // The lease keeps access to the inputs open until staging is done.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    // The job captures values only, no card, because it runs on another thread. Its copy of the
    // lease keeps the inputs accessible even if the caller lets go.
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [lease, budget, root, cancellation] {
            try {
                if (root.isEmpty())
                    throw std::runtime_error("no scratch folder");
                return DesktopImageImportService::stage(lease->urls(), budget, root, cancellation);
            } catch (const FileOperationError &failure) {
                // Turns a file failure into a message that names the file without its folder.
                throw ProcessingError::invalidOperation(AppLocalization::format(
                    QStringLiteral("mac.import.failed.format"), {QFileInfo(failure.path()).fileName()}));
            }
        },
        [this, append, cancellation](const ProcessingOutcome<std::shared_ptr<DesktopImageImportSession>> &outcome) {
            std::optional<QString> error;
            if (outcome.isError())
                error = outcome.error().errorDescription();
            // An outcome without a value passes a null session. The two flags differ when the
            // cancel came after staging had finished but before this completion ran.
            finish(outcome.valueOr(nullptr), error, outcome.isCancelled(), cancellation.isCancelled(), append);
        },
        options);
}

void MacImageImportCard::finish(std::shared_ptr<DesktopImageImportSession> session, std::optional<QString> error,
    bool stagingCancelled, bool cancelledAfterwards, bool append)
{
    // This run is over, so a later hide must not cancel through its token.
    m_cancellation.reset();
    if (stagingCancelled) {
        // Keeps the error state of the line before, since a cancelled import neither adds nor
        // clears an error.
        setFeedback(AppLocalization::string(QStringLiteral("mac.import.cancelled")), m_hasImportErrors);
    } else if (cancelledAfterwards) {
        // Staging had finished: its session goes away with its folder and the line stays as it was.
        session.reset();
    } else if (error) {
        setFeedback(*error, true);
    } else if (session) {
        // An import that took nothing is marked as an error even when no file failed, for example
        // when all were skipped as duplicates.
        setFeedback(feedbackText(*session), session->failedCount() > 0 || session->urls().isEmpty());
        if (!session->urls().isEmpty() && m_onImport)
            m_onImport(session, append);
    }
    // Must come last: it may start the next inbox import at once, and by then m_onImport has had
    // its chance to report the new totals for that budget.
    setImporting(false);
}

void MacImageImportCard::consumeInbox()
{
    if (!m_active || m_disabledByScreen || m_importing)
        return;
    // Taken only after the checks above, so a delivery the card cannot handle yet stays in the
    // inbox.
    if (std::shared_ptr<MacFileImportLease> lease = m_inbox.take(m_toolID))
        load(std::move(lease), true);
}

void MacImageImportCard::setImporting(bool importing)
{
    if (importing == m_importing)
        return;
    // Changed before the signal goes out, so a listener that calls back into the card meets the
    // new state.
    m_importing = importing;
    m_spinner->setVisible(importing);
    updateEnabled();
    Q_EMIT importingChanged(importing);
    // Runs after the signal, so a listener that disables the card in answer keeps the next
    // delivery waiting.
    if (!importing)
        consumeInbox();
}

void MacImageImportCard::setFeedback(const QString &text, bool isError)
{
    m_feedback = text;
    // Kept for finish, which reuses it when an import is cancelled.
    m_hasImportErrors = isError;
    m_feedbackLabel->setText(text);
    QPalette palette = m_feedbackLabel->palette();
    palette.setColor(QPalette::WindowText, isError ? QColor(0xc9, 0x34, 0x00) : AppTheme::mutedInk());
    m_feedbackLabel->setPalette(palette);
    m_feedbackIcon->setPixmap(
        SystemSymbols::tinted(isError ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("info.circle"), 14,
            isError ? QColor(0xff, 0x95, 0x00) : AppTheme::mutedInk(), devicePixelRatioF()));
    m_feedbackIcon->show();
    m_feedbackLabel->show();
    m_policyLabel->show();
}

void MacImageImportCard::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    m_dropOutline->setVisible(targeted);
    m_dropOutline->raise();
}

void MacImageImportCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Over the surface's rectangle, not over its shadow.
    m_dropOutline->setGeometry(m_surface->geometry().marginsRemoved(ToolSurfaceStyle::shadowMargins()));
}

void MacImageImportCard::updateEnabled()
{
    // Disables the surface and not the card, so the card still gets drag events; the drag handlers
    // check both flags themselves.
    m_surface->setEnabled(!m_disabledByScreen && !m_importing);
}

void MacImageImportCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Has to be set before consumeInbox, which does nothing while the card is inactive.
    m_active = true;
    consumeInbox();
}

void MacImageImportCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_active = false;
    // Cancels a running import. finish still runs later and ends the importing state, but it takes
    // nothing from the inbox while the card is hidden.
    if (m_cancellation)
        m_cancellation->cancel();
}

void MacImageImportCard::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that enters while the card is busy is not accepted and shows no outline.
    if (!m_disabledByScreen && !m_importing && event->mimeData()->hasUrls()) {
        setTargeted(true);
        event->acceptProposedAction();
    }
}

void MacImageImportCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Qt sends either a leave or a drop at the end of a drag, so both handlers clear the outline.
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void MacImageImportCard::dropEvent(QDropEvent *event)
{
    setTargeted(false);
    // Checked again because an import may have started or the screen may have disabled the card
    // while the drag hovered.
    if (m_disabledByScreen || m_importing) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Addresses that are no local files are left out; if nothing remains, importPaths gets an
        // empty list and does nothing.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    importPaths(paths);
    event->acceptProposedAction();
}

#include "moc_MacImageImportCard.cpp"
