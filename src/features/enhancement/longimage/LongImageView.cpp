/*
 * Rebuilds a column of cards from a state object rather than editing cards in place. User actions
 * go to LongImageState, whose changed signal runs refresh, and refresh discards the old control
 * and result cards and builds new ones from the current state. Because cards are thrown away so
 * often, button handlers capture plain indexes and hold good only for the list they were built
 * from. Two things live outside that cycle: the thumbnail cache, filled by background calls that
 * trigger their own rebuild, and the flag that keeps a dragged slider's card standing.
 */
#include "features/enhancement/longimage/LongImageView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/components/PhotoToolSections.h"
#include "features/enhancement/longimage/LongImageState.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RowActionName.h"
#include "shared/components/TintedSegments.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

using StitchMode = LongImageState::StitchMode;
using SeamChoice = LongImageState::SeamChoice;

// The key is read as UTF-8 and the arguments go in as variants; callers wrap integers in qint64 so
// that each list holds one explicit integer type.
QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

// Read from the theme on each call instead of being stored, so cards built by a later rebuild take
// whatever accent the theme returns then.
QColor cardBlue()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

// The size handed to downsampledImage, twice the 56-pixel height of a row's picture. The row still
// scales and crops the decoded image itself.
constexpr int thumbnailSide = 112;

// The button shows only an icon, so the accessible text doubles as the tooltip. The parent must
// not be null: its pixel ratio is read to tint the symbol for the right screen density.
QToolButton *symbolButton(
    const QString &symbol, const QColor &colour, const QString &name, const QString &accessible, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 22, colour, parent->devicePixelRatioF())));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    return button;
}

// Adds and shows a section at once.
void add(QVBoxLayout *layout, QWidget *section)
{
    layout->addWidget(section);
    // A widget added to an already visible parent would otherwise be shown only later, through a
    // call the layout queues. Showing it here makes a rebuilt section visible in the same pass.
    section->show();
}

} // namespace

// The order matters: refresh reads the picker, banner, both section layouts and the wait host
// without null checks, so the first call comes after all of them exist. The error lambda uses
// m_state only when it runs, by which time the member is set.
LongImageView::LongImageView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new LongImageState(history, this))
    , m_error(this, QStringLiteral("long-image-error"), [this] { m_state->dismissError(); })
{
    setObjectName(QStringLiteral("long-image-view"));
    setWindowTitle(AppLocalization::string("long-image.navigation-title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("long-image.title"),
        AppLocalization::string("long-image.subtitle"), QStringLiteral("rectangle.portrait.on.rectangle.portrait"),
        ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("image-compress.select"), QString(), cardBlue(), content);
    m_picker->setObjectName(QStringLiteral("long-image-picker"));
    connect(m_picker, &PhotoPickerCard::clicked, this, &LongImageView::choosePhotos);
    column->addWidget(m_picker);
    m_banner = new MediaImportFeedbackBanner(std::nullopt, content);
    column->addWidget(m_banner);
    // An empty layout that marks the place of the control cards. Rebuilding fills and clears this
    // inner layout, so the hero, picker and banner above it and the results below keep their
    // positions.
    m_controls = new QVBoxLayout;
    m_controls->setSpacing(20);
    column->addLayout(m_controls);
    m_results = new QVBoxLayout;
    m_results->setSpacing(12);
    column->addLayout(m_results);
    column->addStretch(1);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &LongImageState::changed, this, &LongImageView::refresh);
    refresh();
}

LongImageView::~LongImageView() = default;

void LongImageView::choosePhotos()
{
    // While the state is busy a click on the picker does nothing, so no second load starts from
    // here during a running one.
    if (m_state->isBusy())
        return;
    PhotoToolSections::pickPhotos(
        this, LongImageState::maximumImages, [this](const QStringList &paths) { m_state->load(paths); });
}

// Starts at most one decode per path for the life of the view. The cache key is the path alone, so
// reordering photos reuses their pictures, and entries stay after a photo is removed from the
// list.
void LongImageView::requestThumbnail(const QString &path)
{
    if (m_thumbnails.contains(path))
        return;
    // The null placeholder marks the path as requested before the work starts. Without it, each
    // rebuild that happens during the decode would start another one for the same file.
    m_thumbnails.insert(path, QImage());
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] { return SharedImageProcessingContext::downsampledImage(path, thumbnailSide).value_or(QImage()); },
        [this, path](const ProcessingOutcome<QImage> &outcome) {
            const QImage thumbnail = outcome.valueOr(QImage());
            m_thumbnails.insert(path, thumbnail);
            // Only a real picture is worth a rebuild. After a failure the null entry stays, so the
            // row keeps showing no picture and the file is not tried again. The rebuild calls
            // requestThumbnail once more, which returns at once because the path is now known.
            if (!thumbnail.isNull())
                rebuildControls();
        });
}

QWidget *LongImageView::buildModeCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("long-image-mode"));
    card->setContentPadding(14);
    card->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("long-image.mode-heading"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    // The current mode goes in as a number and the chosen id is cast straight back to StitchMode,
    // so the order of the titles and the numeric values of the enumerators have to agree.
    card->contentLayout()->addLayout(
        tintedSegments({LongImageState::title(StitchMode::vertical), LongImageState::title(StitchMode::horizontal)},
            int(m_state->stitchMode()), QStringLiteral("long-image-mode"), cardBlue(), this, card,
            [this](int id) { m_state->setStitchMode(StitchMode(id)); }));
    return card;
}

QWidget *LongImageView::buildListCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("long-image-list"));
    card->contentLayout()->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(plainTextLabel(formatted("long-image.selected-count.format",
                                         {qint64(m_state->imagePaths().size()),
                                             LongImageState::directionText(m_state->stitchMode())}),
                          ComponentFont::headline(), AppTheme::ink(), card),
        1);
    header->addWidget(plainTextLabel(
        AppLocalization::string("long-image.reorder-hint"), ComponentFont::sized(11), AppTheme::mutedInk(), card));
    card->contentLayout()->addLayout(header);
    const QStringList &paths = m_state->imagePaths();
    // The handlers below capture the row's index by value. That index is valid because a change of
    // the list leads to a rebuild, which replaces all rows and their handlers together.
    for (int index = 0; index < paths.size(); ++index) {
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("long-image-row-%1").arg(index));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(10);
        requestThumbnail(paths[index]);
        const QImage thumbnail = m_thumbnails.value(paths[index]);
        // Until the background decode has finished the row is laid out without a picture; the
        // rebuild that follows a successful decode adds it.
        if (!thumbnail.isNull()) {
            auto *picture = new QLabel(row);
            picture->setFixedSize(42, 56);
            // Scales until the box is covered, then cuts from the top left corner. An 84 by 112
            // thumbnail becomes exactly 42 by 56; one of 112 by 84 becomes about 74 by 56 and
            // loses its right side.
            picture->setPixmap(QPixmap::fromImage(
                thumbnail.scaled(QSize(42, 56), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                    .copy(QRect(0, 0, 42, 56))));
            layout->addWidget(picture);
        }
        layout->addWidget(
            plainTextLabel(QString::number(index + 1), ComponentFont::footnote(QFont::Bold), cardBlue(), row));
        const QString number = formatted("long-image.image-number.format", {qint64(index + 1)});
        layout->addWidget(plainTextLabel(number, ComponentFont::subheadline(), AppTheme::ink(), row), 1);
        // A screen reader hears which image a button moves: its number and its file.
        const QString rowName = AppLocalization::format(
            QStringLiteral("common.label-value.format"), {number, QFileInfo(paths[index]).fileName()});
        row->setAccessibleName(rowName);
        // The first row has no up button and the last no down button, so moveUp and moveDown are
        // not asked to leave the list. A single photo has just its remove button.
        if (index > 0) {
            QToolButton *up = symbolButton(QStringLiteral("arrow.up.circle.fill"), AppTheme::teal(),
                QStringLiteral("long-image-up-%1").arg(index),
                rowActionName(AppLocalization::string("long-image.move-up"), rowName), row);
            connect(up, &QToolButton::clicked, this, [this, index] { m_state->moveUp(index); });
            layout->addWidget(up);
        }
        if (index + 1 < paths.size()) {
            QToolButton *down = symbolButton(QStringLiteral("arrow.down.circle.fill"), AppTheme::teal(),
                QStringLiteral("long-image-down-%1").arg(index),
                rowActionName(AppLocalization::string("long-image.move-down"), rowName), row);
            connect(down, &QToolButton::clicked, this, [this, index] { m_state->moveDown(index); });
            layout->addWidget(down);
        }
        QToolButton *trash
            = symbolButton(QStringLiteral("trash"), Qt::red, QStringLiteral("long-image-remove-%1").arg(index),
                rowActionName(AppLocalization::string("long-image.remove"), rowName), row);
        connect(trash, &QToolButton::clicked, this, [this, index] { m_state->remove(index); });
        layout->addWidget(trash);
        card->contentLayout()->addWidget(row);
    }
    return card;
}

QWidget *LongImageView::buildShortcutCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("long-image-shortcuts"));
    card->setContentPadding(12);
    card->contentLayout()->setSpacing(8);
    card->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("long-image.shortcuts"),
        ComponentFont::footnote(QFont::DemiBold), AppTheme::mutedInk(), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Pairs each text key and object name with a member function of the state. The functions take
    // no arguments, so clicked connects to them directly and its checked flag is dropped.
    const struct
    {
        const char *key;
        const char *name;
        void (LongImageState::*run)();
    } shortcuts[] = {
        {"long-image.all-automatic", "long-image-all-automatic", &LongImageState::setAllAutomatic},
        {"long-image.all-preserved", "long-image-all-preserved", &LongImageState::setAllPreserved},
        {"long-image.crop-status-bars", "long-image-crop-status-bars", &LongImageState::cropStatusBars},
    };
    for (const auto &shortcut : shortcuts) {
        auto *button = new QPushButton(AppLocalization::string(shortcut.key), card);
        button->setObjectName(QString::fromLatin1(shortcut.name));
        button->setFont(ComponentFont::footnote(QFont::Medium));
        connect(button, &QPushButton::clicked, m_state, shortcut.run);
        row->addWidget(button);
    }
    row->addStretch(1);
    card->contentLayout()->addLayout(row);
    return card;
}

// The seam is a zero-based index used unchecked in both seamChoices and seamOffsets, so the two
// must be longer than its value. Seam 0 joins images 1 and 2 and is titled with the numbers 1, 1
// and 2; seam 3 is titled with 4, 4 and 5.
QWidget *LongImageView::buildSeamCard(int seam, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("long-image-seam-%1").arg(seam));
    card->setContentPadding(12);
    card->contentLayout()->setSpacing(7);
    const SeamChoice choice = m_state->seamChoices()[size_t(seam)];
    const double offset = m_state->seamOffsets()[size_t(seam)];
    auto *header = new QHBoxLayout;
    header->addWidget(
        plainTextLabel(formatted("long-image.seam.format", {qint64(seam + 1), qint64(seam + 1), qint64(seam + 2)}),
            ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card),
        1);
    // Truncation shows whole pixels without rounding up: an offset of 13.9 reads as 13.
    QLabel *trim = plainTextLabel(formatted("long-image.trim.format", {qint64(std::trunc(offset))}),
        ComponentFont::footnote(), AppTheme::mutedInk(), card);
    trim->setObjectName(QStringLiteral("long-image-trim-%1").arg(seam));
    // The label is created for the other choices too but explicitly hidden, and such a child stays
    // hidden when the card is shown.
    trim->setVisible(choice == SeamChoice::manual);
    header->addWidget(trim);
    card->contentLayout()->addLayout(header);
    QHBoxLayout *choices
        = tintedSegments({LongImageState::title(SeamChoice::automatic), LongImageState::title(SeamChoice::preserve),
                             LongImageState::title(SeamChoice::manual)},
            int(choice), QStringLiteral("long-image-seam-%1-choice").arg(seam), cardBlue(), this, card,
            [this, seam](int id) { m_state->setSeamChoice(seam, SeamChoice(id)); });
    // The segments of each seam carry the same three texts. Joining the seam's number to each one
    // lets a screen reader tell them apart.
    const QString seamName = formatted("long-image.seam-picker.format", {qint64(seam + 1)});
    for (int index = 0; index < choices->count(); ++index) {
        // Layout items without a widget, such as spacers, yield null here and are skipped.
        if (auto *segment = qobject_cast<QPushButton *>(choices->itemAt(index)->widget()))
            segment->setAccessibleName(rowActionName(seamName, segment->text()));
    }
    card->contentLayout()->addLayout(choices);
    if (choice == SeamChoice::manual) {
        // 0…600 px in steps of 2.
        auto *slider = new QSlider(Qt::Horizontal, card);
        slider->setObjectName(QStringLiteral("long-image-seam-%1-offset").arg(seam));
        slider->setAccessibleName(formatted("long-image.seam-picker.format", {qint64(seam + 1)}));
        slider->setRange(0, 300);
        // The value is set before the signal is connected, so building the card does not write a
        // rounded offset back to the state. An offset of 37 puts the slider on step 19, yet the
        // state keeps 37 until the user moves the slider.
        slider->setValue(int(std::lround(offset / 2)));
        connect(slider, &QSlider::valueChanged, this, [this, seam, trim](int step) {
            // The flag must surround the state call: a changed signal raised inside it reaches
            // refresh, which would otherwise discard this slider in the middle of its own signal.
            // As the card is therefore not rebuilt, the trim label is updated by hand; step 19
            // reads as 38. Label and slider share one card, so the captured pointer lives as long
            // as the slider.
            m_adjustingOffset = true;
            m_state->setSeamOffset(seam, step * 2.0);
            m_adjustingOffset = false;
            trim->setText(formatted("long-image.trim.format", {qint64(step * 2)}));
        });
        card->contentLayout()->addWidget(slider);
    }
    return card;
}

QWidget *LongImageView::buildFollowUpCard(const QString &resultPath, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("long-image-follow-ups"));
    card->contentLayout()->setSpacing(10);
    card->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("long-image.follow-up.title"), ComponentFont::headline(), AppTheme::ink(), card));
    card->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("long-image.follow-up.note"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    const struct
    {
        const char *key;
        const char *name;
        const char *symbol;
        FollowUp followUp;
    } links[] = {
        {"long-image.follow-up.redact", "long-image-follow-up-redaction", "eye.slash", FollowUp::redaction},
        {"long-image.follow-up.markup", "long-image-follow-up-markup", "pencil.and.outline", FollowUp::markup},
        {"long-image.follow-up.pdf", "long-image-follow-up-pdf", "doc.fill", FollowUp::pdf},
    };
    for (const auto &link : links) {
        QPushButton *button = ToolButtonStyle::bordered(QString::fromLatin1(link.name),
            AppLocalization::string(link.key), AppTheme::teal(), card, QString::fromLatin1(link.symbol));
        button->setFont(ComponentFont::subheadline(QFont::DemiBold));
        // Copies the path and the target into the handler, so the button hands on the result its
        // card was built for, not whatever the state holds at the click.
        connect(button, &QPushButton::clicked, this,
            [this, resultPath, followUp = link.followUp] { openFollowUp(followUp, resultPath); });
        row->addWidget(button);
    }
    row->addStretch(1);
    card->contentLayout()->addLayout(row);
    return card;
}

void LongImageView::openFollowUp(FollowUp followUp, const QString &resultPath)
{
    // Each tool's own screen, built by the window's router with the result as its input.
    QString toolID;
    // Has a case for each enumerator and no default. A new FollowUp value needs its own case, or
    // the tool would be pushed with an empty identifier.
    switch (followUp) {
    case FollowUp::redaction:
        toolID = QStringLiteral("privacy-redaction");
        break;
    case FollowUp::markup:
        toolID = QStringLiteral("image-annotation");
        break;
    case FollowUp::pdf:
        toolID = QStringLiteral("image-to-pdf");
        break;
    }
    ToolNavigationStack::pushTool(this, toolID, {resultPath});
}

// Replaces all control cards with new ones read from the state. With no photos the section stays
// empty, so the builders run only on a non-empty list. Called from refresh and from a finished
// thumbnail.
void LongImageView::rebuildControls()
{
    PhotoToolSections::discard(m_controls);
    if (m_state->imagePaths().isEmpty())
        return;
    // The picker's parent is the canvas content widget, so the new cards become siblings of the
    // fixed ones and sit in the same scrolled column.
    QWidget *host = m_picker->parentWidget();
    add(m_controls, buildModeCard(host));
    add(m_controls, buildListCard(host));
    add(m_controls, buildShortcutCard(host));
    for (int seam = 0; seam < int(m_state->seamChoices().size()); ++seam)
        add(m_controls, buildSeamCard(seam, host));
    // Text and disabled state are fixed when the button is built; a change of isProcessing shows
    // up through the next rebuild.
    auto *button = new PrimaryToolActionButton(
        m_state->isProcessing() ? AppLocalization::string("long-image.processing")
                                : AppLocalization::string("long-image.action"),
        QStringLiteral("rectangle.portrait.on.rectangle.portrait"), AppTheme::teal(), [this] { m_state->stitch(); },
        host);
    button->setObjectName(QStringLiteral("long-image-run"));
    button->setActionDisabled(m_state->isProcessing());
    add(m_controls, button);
}

// Brings the whole screen in line with the state after each change. Only the controls can be
// skipped, during a slider move. The results are rebuilt even then, so a result that the state has
// dropped disappears at once.
void LongImageView::refresh()
{
    m_picker->setTitle(m_state->imagePaths().isEmpty() ? AppLocalization::string("image-compress.select")
                                                       : AppLocalization::string("long-image.reselect"));
    m_banner->setFeedback(m_state->importFeedback());
    if (!m_adjustingOffset)
        rebuildControls();
    m_waitHost->toolWaiting(m_state->isBusy());
    PhotoToolSections::discard(m_results);
    // Without a result both cards stay away, since the section was cleared just before. The result
    // card's callback runs stitch again with the state's current settings.
    if (m_state->resultPath()) {
        auto *card = new ProcessingResultCard(
            {*m_state->resultPath()}, AppLocalization::string("long-image.result-title"), std::nullopt,
            [this] { m_state->stitch(); }, {}, m_picker->parentWidget());
        card->setObjectName(QStringLiteral("long-image-result"));
        add(m_results, card);
        add(m_results, buildFollowUpCard(*m_state->resultPath(), m_picker->parentWidget()));
    }
    PhotoToolSections::showError(m_error, m_state->error());
}

#include "moc_LongImageView.cpp"
