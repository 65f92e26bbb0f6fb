/*
 * Builds the tool's screen once and then keeps it in step with its state object, which holds the
 * items, choices and results. Clicks and slider moves are passed to the state, and its signals
 * come back to redraw the screen. The general refresh reads everything anew, so it can run at any
 * time and any number of times. Errors, results and the consent question have signals and handlers
 * of their own. Picking is refused while the state is busy.
 */
#include "features/enhancement/livephoto/LivePhotoToolView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Fills the placeholders of a localized text with the arguments, in the order given.
QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

QColor accentBlue()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

// Uses the language chosen in the app, as the item rows of the state do, so all sizes on the
// screen are written alike.
QString bytesText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

// A muted, wrapping footnote label owned by `parent`. Plain text format is set explicitly, since
// QLabel otherwise guesses and could read a text with tags as rich text.
QLabel *hint(const QString &text, QWidget *parent)
{
    auto *row = new QLabel(parent);
    row->setTextFormat(Qt::PlainText);
    row->setWordWrap(true);
    row->setText(text);
    row->setFont(ComponentFont::footnote());
    QPalette palette = row->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    row->setPalette(palette);
    return row;
}

// Puts an info symbol in front of a hint. `name` becomes the row's object name and may be empty,
// as for the format support row.
QWidget *hintRow(const QString &text, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *symbol = new QLabel(row);
    symbol->setPixmap(
        SystemSymbols::tinted(QStringLiteral("info.circle"), 13, AppTheme::mutedInk(), row->devicePixelRatioF()));
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(hint(text, row), 1);
    return row;
}

} // namespace

// The state is made before any widget, because the output buttons read their first value from it.
// It is a child of the view and goes with it. Widgets join the column in the order they appear on
// the screen, and those that depend on the state get their texts and visibility from the refresh
// at the end.
LivePhotoToolView::LivePhotoToolView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new LivePhotoToolState(history, this))
{
    setObjectName(QStringLiteral("live-photo-view"));
    setWindowTitle(AppLocalization::string("live-photo.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(
        new ToolScreenHero(AppLocalization::string("live-photo.title"), AppLocalization::string("live-photo.subtitle"),
            QStringLiteral("livephoto"), ToolCategory::enhancement, std::nullopt, content));

    m_picker = new PhotoPickerCard(AppLocalization::string("live-photo.picker.choose"),
        AppLocalization::string("live-photo.picker.subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("live-photo-picker"));
    connect(m_picker, &PhotoPickerCard::clicked, this, &LivePhotoToolView::chooseLivePhotos);
    column->addWidget(m_picker);
    // Starts without feedback; refresh passes on the counts once a load has ended.
    m_banner = new MediaImportFeedbackBanner(std::nullopt, content);
    m_banner->setObjectName(QStringLiteral("live-photo-feedback"));
    column->addWidget(m_banner);
    m_authorizationHint = hintRow(AppLocalization::string("live-photo.authorization-hint"),
        QStringLiteral("live-photo-authorization-hint"), content);
    column->addWidget(m_authorizationHint);

    m_preparing = new QWidget(content);
    m_preparing->setObjectName(QStringLiteral("live-photo-preparing"));
    QVBoxLayout *preparing = ToolScreenCanvas::section(m_preparing, 6);
    QProgressBar *busy = thinProgressBar(m_preparing);
    // An equal minimum and maximum of 0 makes QProgressBar show a busy indicator, as a load
    // reports no progress.
    busy->setRange(0, 0);
    preparing->addWidget(busy);
    preparing->addWidget(hint(AppLocalization::string("live-photo.preparing"), m_preparing));
    column->addWidget(m_preparing);

    auto *sourceCard = new ToolSurfaceCard(accentBlue(), content);
    sourceCard->setObjectName(QStringLiteral("live-photo-source"));
    sourceCard->contentLayout()->setSpacing(6);
    m_sourceCard = sourceCard;
    // Kept because rebuildSourceCard empties and refills this layout on every refresh.
    m_sourceLayout = sourceCard->contentLayout();
    column->addWidget(m_sourceCard);

    m_outputSection = new QWidget(content);
    m_outputSection->setObjectName(QStringLiteral("live-photo-output"));
    QVBoxLayout *output = ToolScreenCanvas::section(m_outputSection, 12);
    output->addWidget(plainTextLabel(AppLocalization::string("live-photo.output.heading"), ComponentFont::headline(),
        AppTheme::ink(), m_outputSection));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_outputs = new QButtonGroup(this);
    m_outputs->setExclusive(true);
    // One button per output kind, with the enum's number as its id in the group. The click handler
    // casts the id back to the kind, and refresh finds the button by the same number.
    for (const LivePhotoOutput kind : LivePhotoOutputs::allCases()) {
        auto *segment = new QPushButton(LivePhotoOutputs::title(kind), m_outputSection);
        segment->setCheckable(true);
        // Checked before the handler is attached below, so building the screen does not report a
        // choice to the state.
        segment->setChecked(kind == m_state->output());
        segment->setObjectName(QStringLiteral("live-photo-output-%1").arg(int(kind)));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(AppTheme::teal(), 120), AppTheme::rgba(AppTheme::teal(), 20),
                                       AppTheme::teal().name()));
        m_outputs->addButton(segment, int(kind));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_outputs, this, [this](int id) { m_state->setOutput(LivePhotoOutput(id)); });
    output->addLayout(segments);
    // Holds the frame slider and its label, which matter only for the frame output; refresh hides
    // the section for the other kinds.
    m_frameSection = new QWidget(m_outputSection);
    QVBoxLayout *frame = ToolScreenCanvas::section(m_frameSection, 4);
    m_frameSlider = new QSlider(Qt::Horizontal, m_frameSection);
    m_frameSlider->setObjectName(QStringLiteral("live-photo-frame-time"));
    m_frameSlider->setStyleSheet(
        QStringLiteral("QSlider::sub-page:horizontal { background: %1; }").arg(accentBlue().name()));
    // QSlider holds whole numbers, so it counts tenths of a second: position 23 sets 2.3 s.
    connect(m_frameSlider, &QSlider::valueChanged, this, [this](int tenths) { m_state->setFrameTime(tenths / 10.0); });
    frame->addWidget(m_frameSlider);
    m_frameLabel = hint(QString(), m_frameSection);
    m_frameLabel->setObjectName(QStringLiteral("live-photo-frame-time-label"));
    frame->addWidget(m_frameLabel);
    output->addWidget(m_frameSection);
    // Made without a title, as the text depends on the output kind and on whether an export runs.
    // refresh sets it.
    m_exportButton = new PrimaryToolActionButton(
        QString(), QStringLiteral("square.and.arrow.down"), AppTheme::teal(), [this] { m_state->exportAll(); },
        m_outputSection);
    m_exportButton->setObjectName(QStringLiteral("live-photo-export"));
    output->addWidget(m_exportButton);
    column->addWidget(m_outputSection);

    // Keeps a place for the result card between the output section and the support card. It stays
    // empty until an export has results.
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);

    auto *support = new ToolSurfaceCard(accentBlue(), content);
    support->setObjectName(QStringLiteral("live-photo-support"));
    support->contentLayout()->addWidget(
        hintRow(AppLocalization::string("live-photo.format-support-hint"), QString(), support));
    column->addWidget(support);
    // Takes up the spare height, so the cards stay together at the top of a tall window.
    column->addStretch(1);

    // Must exist before the first refresh, which tells it whether the state is busy.
    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &LivePhotoToolState::changed, this, &LivePhotoToolView::refresh);
    connect(m_state, &LivePhotoToolState::errorChanged, this, &LivePhotoToolView::showError);
    connect(m_state, &LivePhotoToolState::resultsChanged, this, &LivePhotoToolView::showResults);
    connect(m_state, &LivePhotoToolState::consentRequested, this, &LivePhotoToolView::askConsent);
    // Called by hand, because the state has sent no signal to this view yet and the widgets would
    // show their unset defaults.
    refresh();
}

LivePhotoToolView::~LivePhotoToolView() = default;

// Opens the picker for Live Photos only, in the current library folder and with the state's limit
// on the number of items. Nothing happens while a load or an export is going on.
void LivePhotoToolView::chooseLivePhotos()
{
    if (m_state->isBusy())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.allowsMultiple = true;
    request.limit = LivePhotoToolState::largestPick;
    request.livePhotosOnly = true;
    request.folder = m_state->libraryFolder();
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        // An empty choice must not reach load(), which takes an empty list as the order to clear
        // the screen. Leaving it out keeps the loaded items.
        if (!paths.isEmpty())
            m_state->load(paths);
    });
}

void LivePhotoToolView::askConsent()
{
    // The answer is stored, but loading goes on whatever it is.
    const QPointer<LivePhotoToolView> self(this);
    MessageBoxes::show(this, QMessageBox::Question, AppLocalization::string("photo-library.access.title"),
        AppLocalization::string("photo-library.consent.message"), QMessageBox::Yes | QMessageBox::No,
        [self](QMessageBox::StandardButton button) {
            // Only Yes grants access; any other button counts as a refusal.
            if (self)
                self->m_state->answerConsent(button == QMessageBox::Yes);
        });
}

// Runs on every change of the error. A new load first takes the error away, which arrives here as
// an empty value and clears the one shown before.
void LivePhotoToolView::showError()
{
    if (const std::optional<ProcessingError> &error = m_state->error())
        m_error.show(*error);
    else
        m_error.clear();
}

// Replaces the result card as a whole instead of updating it. An empty list, as after a new load
// or another output choice, only removes the old card.
void LivePhotoToolView::showResults()
{
    const QStringList &paths = m_state->resultPaths();
    if (m_resultCard) {
        // deleteLater() leaves the old card alive until the event loop runs again. Hiding it and
        // clearing its name keep it off the screen and out of lookups by object name while the new
        // card is put in place.
        m_resultCard->setObjectName(QString());
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (paths.isEmpty())
        return;
    // The card's action exports all loaded items again, with the output kind and frame time that
    // the state holds at that moment.
    m_resultCard = new ProcessingResultCard(
        paths, formatted("live-photo.result-count.format", {qint64(paths.size())}), std::nullopt,
        [this] { m_state->exportAll(); }, {}, m_outputSection->parentWidget());
    m_resultCard->setObjectName(QStringLiteral("live-photo-result"));
    m_resultLayout->addWidget(m_resultCard);
    // A child made under a parent that is already visible starts out hidden, so it is shown
    // explicitly.
    m_resultCard->show();
}

// Throws the card's rows away and builds them from the state's current figures. With nothing
// loaded the card stays empty, and refresh hides it.
void LivePhotoToolView::rebuildSourceCard()
{
    ToolScreenCanvas::discardSections(m_sourceLayout);
    if (m_state->components().empty())
        return;
    const LivePhotoToolState::Summary summed = m_state->summary();
    auto *heading = new QWidget(m_sourceCard);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    auto *symbol = new QLabel(heading);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("livephoto"), 16, accentBlue(), devicePixelRatioF()));
    headingRow->addWidget(symbol);
    QLabel *count = plainTextLabel(formatted("live-photo.loaded-count.format", {qint64(m_state->components().size())}),
        ComponentFont::headline(), accentBlue(), heading);
    count->setObjectName(QStringLiteral("live-photo-loaded-count"));
    headingRow->addWidget(count, 1);
    m_sourceLayout->addWidget(heading);
    QLabel *size = hint(formatted("live-photo.source-size.format", {bytesText(summed.sourceBytes)}), m_sourceCard);
    size->setObjectName(QStringLiteral("live-photo-source-size"));
    m_sourceLayout->addWidget(size);
    // Total length, largest width, largest height and estimated output size, in that order. The
    // estimate follows the chosen output kind, which is one reason why the card is rebuilt on
    // every change.
    QLabel *summary = hint(formatted("live-photo.summary.format",
                               {LivePhotoToolState::format(summed.totalDuration), qint64(summed.widest),
                                   qint64(summed.tallest), bytesText(m_state->estimatedBytes())}),
        m_sourceCard);
    summary->setObjectName(QStringLiteral("live-photo-summary"));
    m_sourceLayout->addWidget(summary);
    const QStringList rows = m_state->itemRows();
    // The object name counts rows from 0, while the position written in the text comes from
    // itemRows() and starts at 1.
    for (int index = 0; index < rows.size(); ++index) {
        QLabel *row = hint(rows[index], m_sourceCard);
        // Replaces the footnote font set by hint(), as the item rows have a size of their own.
        row->setFont(ComponentFont::sized(11));
        row->setObjectName(QStringLiteral("live-photo-item-%1").arg(index));
        m_sourceLayout->addWidget(row);
    }
}

// Brings every state-dependent widget up to date except the error and the result card. It must not
// change the state, because it runs on the state's own `changed` signal.
void LivePhotoToolView::refresh()
{
    const LivePhotoToolState &state = *m_state;
    const bool loaded = !state.components().empty();
    m_picker->setTitle(loaded ? AppLocalization::string("live-photo.picker.change")
                              : AppLocalization::string("live-photo.picker.choose"));
    m_banner->setFeedback(state.feedback());
    // Shown whenever reading is not allowed, both before the question is answered and after a
    // refusal.
    m_authorizationHint->setVisible(!PhotoLibraryAuthorization::allowsReading(state.authorization()));
    m_preparing->setVisible(state.isPreparing());
    m_sourceCard->setVisible(loaded);
    rebuildSourceCard();
    m_outputSection->setVisible(loaded);
    // Checks the button only when it differs from the state; the exclusive group then releases the
    // other one. After a click they already agree and nothing is done.
    if (QAbstractButton *segment = m_outputs->button(int(state.output())); segment && !segment->isChecked())
        segment->setChecked(true);
    m_frameSection->setVisible(state.output() == LivePhotoOutput::frame);
    {
        // Without the block, setRange() could clamp the old position and report it as a user's
        // move. After a load that set the time to 0, a slider at 25 would be cut to 18 by a 1.8 s
        // movie, and 1.8 s would be written into the state.
        const QSignalBlocker block(m_frameSlider);
        // The range is set before the value, since the value is clamped to it. Rounded to tenths,
        // 2.96 s gives 0 to 30, and the export caps the time at the real length. The minimum of
        // 0.1 s leaves one step when no length is known.
        m_frameSlider->setRange(0, int(std::lround(std::max(0.1, state.firstDuration()) * 10)));
        m_frameSlider->setValue(int(std::lround(state.frameTime() * 10)));
    }
    // The label shows whole seconds only, so a slider at 2.3 s reads "0:02".
    m_frameLabel->setText(formatted("live-photo.frame-time.format", {LivePhotoToolState::format(state.frameTime())}));
    m_exportButton->setTitle(state.isExporting()
            ? AppLocalization::string("live-photo.exporting")
            : formatted("live-photo.batch-export.format", {LivePhotoOutputs::title(state.output())}));
    // Disabled only during an export; exportAll() itself also refuses a second run.
    m_exportButton->setActionDisabled(state.isExporting());
    // Covers more than the button does: isBusy() is also true while a load runs or waits for
    // consent.
    m_waitHost->toolWaiting(state.isBusy());
}

#include "moc_LivePhotoToolView.cpp"
