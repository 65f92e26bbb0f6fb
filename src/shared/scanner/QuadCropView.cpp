/*
 * Builds the crop editor's widgets and keeps them in step with one QuadCropState, which holds the
 * data and makes the decisions. Clicks go straight to that state's methods; it answers with
 * stateChanged, and refresh() then redraws buttons, chips, hint, error and busy cover from it. The
 * canvas works on the same state object. The editor follows its host's size through an event
 * filter, and its show and hide events tell the state when to start work and when to drop it. Keys
 * and shortcuts that arrive here are swallowed, so the screen below does not react to them.
 */
#include "shared/scanner/QuadCropView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/QuadCropCanvas.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"

namespace {

// A bare declaration without a selector: each bar puts it inside its own object-name rule, so it
// does not spread to the bar's children. The alpha of 217 out of 255 is about 85% opaque.
const QString barStyle = QStringLiteral("background: rgba(0, 0, 0, 217);");
const QColor orange(255, 149, 0);

// Passes the colour's own alpha on, so a translucent foreground such as white at 204 stays
// translucent in the style sheet.
QString colourName(const QColor &colour)
{
    return AppTheme::rgba(colour, colour.alpha());
}

} // namespace

// Fills just the page callback and leaves the image one empty. This overload and the next differ
// only in the callback's type, so the argument's signature picks between them; a bare nullptr in
// that place would be ambiguous.
QuadCropView::QuadCropView(const QImage &rawImage, const std::optional<DocumentQuad> &initialQuad,
    DocumentFilterMode initialFilter, const QUuid &pageID, ScanMode scanMode, PageCallback onConfirmPage,
    std::function<void()> onRetake, std::function<void()> onCancel, QWidget *host,
    QImageIOHandler::Transformations orientation, QuadCropState::Workers workers)
    : QuadCropView(QuadCropState::Opening::image(rawImage, initialQuad, initialFilter, pageID, scanMode, orientation),
        {{}, std::move(onConfirmPage), std::move(onRetake), std::move(onCancel)}, host, std::move(workers))
{ }

// The mirror case: the image callback is set and the page callback stays empty.
QuadCropView::QuadCropView(const QImage &image, const std::optional<DocumentQuad> &initialQuad,
    DocumentFilterMode initialFilter, const QUuid &pageID, ScanMode scanMode, ImageCallback onConfirm,
    std::function<void()> onRetake, std::function<void()> onCancel, QWidget *host,
    QImageIOHandler::Transformations orientation, QuadCropState::Workers workers)
    : QuadCropView(QuadCropState::Opening::image(image, initialQuad, initialFilter, pageID, scanMode, orientation),
        {std::move(onConfirm), {}, std::move(onRetake), std::move(onCancel)}, host, std::move(workers))
{ }

// Takes no orientation, as the opening is derived from the page itself. An empty scanMode leaves
// the choice of mode to Opening::page().
QuadCropView::QuadCropView(const ScannedDocumentPage &page, const std::optional<ScanMode> &scanMode,
    PageCallback onConfirmPage, std::function<void()> onRetake, std::function<void()> onCancel, QWidget *host,
    QuadCropState::Workers workers)
    : QuadCropView(QuadCropState::Opening::page(page, scanMode),
        {{}, std::move(onConfirmPage), std::move(onRetake), std::move(onCancel)}, host, std::move(workers))
{ }

// The state is a QObject child of the editor, so it is freed with it and the raw pointer needs no
// delete. It must exist before any widget is built, because the canvas takes a reference to it and
// the buttons connect to it.
QuadCropView::QuadCropView(const QuadCropState::Opening &opening, QuadCropState::Callbacks callbacks, QWidget *host,
    QuadCropState::Workers workers)
    : QWidget(host)
    , m_state(new QuadCropState(opening, std::move(callbacks), std::move(workers), this))
{
    setObjectName(QStringLiteral("scanner.crop.editor"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // A click on a part that takes no focus itself gives focus to the editor, which keeps key
    // presses coming to keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);

    // The column and the busy cover are siblings without a common layout, so they can overlap;
    // resizeEvent() gives both their geometry. Being siblings also lets refresh() disable the
    // column without disabling the cover.
    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_canvas = new QuadCropCanvas(*m_state, m_column);
    column->addWidget(buildTopBar());
    // The stretch of 1 gives the canvas all height that the two bars leave.
    column->addWidget(m_canvas, 1);
    column->addWidget(buildBottomControls());

    m_busyCover = new QWidget(this);
    m_busyCover->setObjectName(QStringLiteral("scanner.crop.busy"));
    m_busyCover->setAttribute(Qt::WA_StyledBackground);
    // The dots of the object name are escaped because a plain dot in a selector starts a class
    // name and the rule would not match.
    m_busyCover->setStyleSheet(QStringLiteral("#scanner\\.crop\\.busy { background: rgba(0, 0, 0, 102); }"));
    auto *coverLayout = new QVBoxLayout(m_busyCover);
    auto *card = new QWidget(m_busyCover);
    card->setObjectName(QStringLiteral("scanner.crop.busy.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#scanner\\.crop\\.busy\\.card { background: rgba(72, 72, 76, 200); border-radius: 16px; }"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(24, 24, 24, 24);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(new ActivitySpinner(Qt::white, 36, card), 0, Qt::AlignHCenter);
    m_busyLabel = new QLabel(card);
    m_busyLabel->setObjectName(QStringLiteral("scanner.crop.busy.text"));
    m_busyLabel->setFont(ComponentFont::subheadline(QFont::Medium));
    m_busyLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_busyLabel->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(m_busyLabel);
    coverLayout->addWidget(card, 0, Qt::AlignCenter);

    // Connected after all widgets are built, since refresh() uses them without null checks.
    // Outline and photo changes have signals of their own and do not pass through here.
    connect(m_state, &QuadCropState::stateChanged, this, &QuadCropView::refresh);
    // Without a host there is nothing to follow, and the size is left to the caller.
    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    refresh();
    // Puts the editor above the host's existing children. It does not show it: a child added to a
    // visible parent stays hidden until it is shown, and showEvent() is what sets the state going.
    raise();
}

// Needs m_column to exist, as the bar is its child. The title sits between two equal stretches, so
// it is centred in the space between the buttons, not in the bar as a whole.
QWidget *QuadCropView::buildTopBar()
{
    auto *bar = new QWidget(m_column);
    bar->setObjectName(QStringLiteral("scanner.crop.top"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#scanner\\.crop\\.top { %1 }").arg(barStyle));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);

    auto *cancel = new QPushButton(AppLocalization::string("common.cancel"), bar);
    cancel->setObjectName(QStringLiteral("scanner.crop.cancel"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgba(255, 255, 255, 230); background: transparent; border: none; padding: 8px 12px; }"));
    connect(cancel, &QPushButton::clicked, m_state, &QuadCropState::cancel);
    row->addWidget(cancel);
    row->addStretch(1);

    auto *title = new QLabel(AppLocalization::string("scan.crop.title"), bar);
    title->setObjectName(QStringLiteral("scanner.crop.title"));
    title->setFont(ComponentFont::headline());
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(title);
    row->addStretch(1);

    auto *done = new QPushButton(AppLocalization::string("common.done"), bar);
    done->setObjectName(QStringLiteral("scanner.crop.done"));
    done->setIcon(SystemSymbols::tinted(QStringLiteral("checkmark"), 14, Qt::white));
    // Places the checkmark after the text instead of before it.
    done->setLayoutDirection(Qt::RightToLeft);
    done->setFont(ComponentFont::subheadline(QFont::DemiBold));
    done->setCursor(Qt::PointingHandCursor);
    done->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 15px;"
                                       " padding: 8px 16px; } QPushButton:disabled { background: %2; }")
                            .arg(colourName(AppTheme::teal()), AppTheme::rgba(AppTheme::teal(), 100)));
    connect(done, &QPushButton::clicked, m_state, &QuadCropState::applyCropAndFinish);
    row->addWidget(done);
    // Kept because refresh() enables it by canFinish(), which is stricter than not being busy: it
    // is also off while the spine is being marked.
    m_doneButton = done;
    return bar;
}

// Returns a button without a parent. The caller must add it to a layout that ends up on a widget,
// which then owns it; showing it earlier would open it as a window of its own.
QAbstractButton *QuadCropView::controlButton(const QString &objectName, const QString &symbol, const QString &key)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(SystemSymbols::tinted(symbol, 20, Qt::white));
    button->setIconSize(QSize(20, 20));
    button->setText(AppLocalization::string(key));
    button->setAccessibleName(button->text());
    button->setFont(ComponentFont::sized(11));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"));
    return button;
}

QWidget *QuadCropView::buildBottomControls()
{
    auto *controls = new QWidget(m_column);
    controls->setObjectName(QStringLiteral("scanner.crop.bottom"));
    controls->setAttribute(Qt::WA_StyledBackground);
    controls->setStyleSheet(QStringLiteral("#scanner\\.crop\\.bottom { %1 }").arg(barStyle));
    auto *rows = new QVBoxLayout(controls);
    rows->setContentsMargins(16, 8, 16, 16);
    rows->setSpacing(12);

    // Filter chips.
    auto *scroller = new QScrollArea(controls);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setObjectName(QStringLiteral("scan-filter-list"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chip strip widens to the viewport but does not shrink below its minimum. When the chips
    // fit, the stretches at both ends centre them; when they do not, the strip is wider than the
    // view and scrolls.
    scroller->setWidgetResizable(true);
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 4, 0, 0);
    chipRow->setSpacing(6);
    chipRow->addStretch(1);
    for (DocumentFilterMode mode : DocumentFilterModes::allCases) {
        auto *chip = new QToolButton(chips);
        chip->setObjectName(QStringLiteral("scan-filter-") + DocumentFilterModes::rawValue(mode));
        chip->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QString title = DocumentFilterModes::title(mode);
        // A button reads "&" as a mnemonic mark.
        chip->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Uses the title before doubling: a title "A & B" has the button text "A && B" but is
        // announced as "A & B".
        chip->setAccessibleName(title);
        // A click toggles the chip by itself, so its mark is not the source of truth; refresh()
        // sets it again from selectedFilter().
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIconSize(QSize(14, 14));
        // The mode is captured by value, one per chip, and the connection ends with the state.
        connect(chip, &QToolButton::clicked, m_state, [this, mode] { m_state->selectFilter(mode); });
        chipRow->addWidget(chip);
        m_filterChips[mode] = chip;
    }
    chipRow->addStretch(1);
    scroller->setWidget(chips);
    rows->addWidget(scroller);
    m_filterList = scroller;

    m_spineHint = new QLabel(controls);
    m_spineHint->setObjectName(QStringLiteral("scanner.crop.spine.hint"));
    m_spineHint->setAlignment(Qt::AlignCenter);
    m_spineHint->setFont(ComponentFont::footnote(QFont::DemiBold));
    m_spineHint->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colourName(orange)));
    rows->addWidget(m_spineHint);

    m_error = new InlineErrorCard(QStringLiteral("scanner.crop.error"), controls);
    m_error->textLabel()->setAlignment(Qt::AlignCenter);
    rows->addWidget(m_error);

    auto *controlRow = new QHBoxLayout;
    controlRow->setSpacing(12);
    controlRow->setContentsMargins(0, 0, 0, 8);
    controlRow->addStretch(1);
    // Symbol and text here are the resting look; refresh() swaps them while marking is on.
    m_spineButton = controlButton(QStringLiteral("scanner.crop.spine.guide"), QStringLiteral("line.diagonal"),
        QStringLiteral("scan.crop.spine.mark"));
    connect(m_spineButton, &QAbstractButton::clicked, m_state, &QuadCropState::toggleSpineMarking);
    controlRow->addWidget(m_spineButton);
    QAbstractButton *detect = controlButton(QStringLiteral("scanner.crop.auto-detect"),
        QStringLiteral("rectangle.on.rectangle"), QStringLiteral("scan.crop.auto-detect"));
    connect(detect, &QAbstractButton::clicked, m_state, &QuadCropState::autoDetectPressed);
    controlRow->addWidget(detect);
    QAbstractButton *full = controlButton(QStringLiteral("scanner.crop.full-bounds"),
        QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("scan.crop.full-bounds"));
    connect(full, &QAbstractButton::clicked, m_state, &QuadCropState::useFullBounds);
    controlRow->addWidget(full);
    QAbstractButton *rotate = controlButton(
        QStringLiteral("scanner.crop.rotate"), QStringLiteral("rotate.right"), QStringLiteral("scan.crop.rotate"));
    connect(rotate, &QAbstractButton::clicked, m_state, &QuadCropState::rotateImageClockwise);
    controlRow->addWidget(rotate);
    // Decided once, when the controls are built; no later refresh adds or removes this button.
    if (m_state->hasRetake()) {
        QAbstractButton *retake = controlButton(QStringLiteral("scanner.crop.retake"),
            QStringLiteral("arrow.counterclockwise"), QStringLiteral("scan.crop.retake"));
        // Replaces the full white set by controlButton() with white at 204 of 255, 80%, for icon
        // and text alike.
        retake->setIcon(
            SystemSymbols::tinted(QStringLiteral("arrow.counterclockwise"), 20, QColor(255, 255, 255, 204)));
        retake->setStyleSheet(
            QStringLiteral("QToolButton { color: rgba(255, 255, 255, 204); background: transparent; border: none; }"));
        connect(retake, &QAbstractButton::clicked, m_state, &QuadCropState::retake);
        controlRow->addWidget(retake);
    }
    controlRow->addStretch(1);
    // Joining the layout of the controls gives the parentless buttons their parent widget.
    rows->addLayout(controlRow);
    return controls;
}

// Rewrites the whole look from the state and keeps nothing of its own, so it can run any number of
// times and in any order of changes.
void QuadCropView::refresh()
{
    const bool busy = m_state->isBusy();
    // Disabling the column disables the bars, canvas and chips in it together.
    m_column->setEnabled(!busy);
    m_busyCover->setVisible(busy);
    m_busyLabel->setText(busyText());
    if (busy)
        m_busyCover->raise();

    m_doneButton->setEnabled(m_state->canFinish());

    const QString teal = colourName(AppTheme::teal());
    // Goes through every chip, not just the new choice, so the one selected before loses its bold
    // font, teal colour and check mark.
    for (const auto &[mode, chip] : m_filterChips) {
        const bool selected = mode == m_state->selectedFilter();
        chip->setChecked(selected);
        const QColor foreground = selected ? AppTheme::teal() : QColor(255, 255, 255, 204);
        chip->setIcon(SystemSymbols::tinted(DocumentFilterModes::systemImage(mode), 14, foreground));
        QFont font = ComponentFont::footnote(selected ? QFont::Bold : QFont::Medium);
        chip->setFont(font);
        // The border stays 1px wide and only turns transparent when unselected, so selecting a
        // chip adds no border width.
        chip->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px;"
                           " padding: 6px 8px; }")
                .arg(colourName(foreground),
                    selected ? AppTheme::rgba(AppTheme::teal(), 51) : QStringLiteral("rgba(255, 255, 255, 26)"),
                    selected ? teal : QStringLiteral("transparent")));
    }

    // The chips' size follows their style.
    m_filterList->setFixedHeight(m_filterList->widget()->sizeHint().height());

    const bool marking = m_state->isMarkingSpine();
    m_spineButton->setVisible(m_state->canMarkSpine());
    m_spineButton->setEnabled(!busy);
    const QColor spineColour = marking ? orange : QColor(Qt::white);
    m_spineButton->setIcon(SystemSymbols::tinted(
        marking ? QStringLiteral("xmark.circle") : QStringLiteral("line.diagonal"), 20, spineColour));
    m_spineButton->setText(AppLocalization::string(marking ? "scan.crop.spine.cancel" : "scan.crop.spine.mark"));
    m_spineButton->setAccessibleName(m_spineButton->text());
    m_spineButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                                     .arg(colourName(spineColour)));
    m_spineHint->setVisible(marking);
    // Marking takes two points. While no top is stored the hint asks for the top; once
    // markedSpineTop() has a value it asks for the bottom.
    m_spineHint->setText(
        AppLocalization::string(m_state->markedSpineTop() ? "scan.crop.spine.bottom" : "scan.crop.spine.top"));

    m_error->setError(m_state->error());
}

// Tests the same two flags that isBusy() combines, so there is a text whenever the cover is
// visible. Detection wins if both are set.
QString QuadCropView::busyText() const
{
    if (m_state->isDetecting())
        return AppLocalization::string("scan.crop.detecting");
    if (m_state->isApplyingCrop())
        return AppLocalization::string("scan.crop.correcting");
    return {};
}

// Accepting a ShortcutOverride tells Qt that the focused widget wants the key, so it arrives as an
// ordinary key press instead of firing a shortcut. Unaccepted overrides climb from child to
// parent, so this also covers focus on a button inside the editor.
bool QuadCropView::event(QEvent *event)
{
    // The editor covers the window: its shortcuts (Escape going back, the sidebar keys) must not
    // act on the screen below.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Only watches: the event is not consumed, and the host still handles its own resize. The host
// already has its new size when the event arrives, so rect() is current.
bool QuadCropView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void QuadCropView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_column->setGeometry(rect());
    m_busyCover->setGeometry(rect());
}

// Also runs when a minimized window is restored, although hideEvent() skipped the matching hide,
// so appeared() can be called twice without disappeared() between.
void QuadCropView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus();
    m_state->appeared();
}

// Tells the state only about hides made by the program; spontaneous ones come from the window
// system.
void QuadCropView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimized window does not close the editor.
    if (!event->spontaneous())
        m_state->disappeared();
}

// Receives the keys that the focused child left unhandled. QWidget's own handler would ignore them
// and so pass them on to the host.
void QuadCropView::keyPressEvent(QKeyEvent *event)
{
    // The editor covers the screen below: no key reaches it, and none leaves while busy.
    event->accept();
}

#include "moc_QuadCropView.cpp"
