// The viewfinder of the camera scanner: the preview, the control column over it (top bar, scan
// modes, alignment hint, shutter bar) and the permission view.
#include "shared/scanner/DocumentScannerContainerView.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/CameraPreviewView.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"

namespace {

// The switch has no default, so a compiler can warn when a new group is not handled. The document
// group leaves the switch and takes the general hint.
QString hintKey(ScanMode mode)
{
    switch (ScanModeGroups::groupOf(mode)) {
    case ScanModeGroup::book:
        return QStringLiteral("scan.shutter.page-hint");
    case ScanModeGroup::frame:
        return QStringLiteral("scan.shutter.frame-hint");
    case ScanModeGroup::document:
        break;
    }
    return QStringLiteral("scan.shutter.hint");
}

// A row at its natural width that scrolls sideways, without a scroll bar, when it does not fit.
class SidewaysRow final : public QScrollArea
{
public:
    // The row is resizable inside the scroll area: with room to spare it is stretched to the full
    // width, so the stretches at its ends centre the buttons. Below its minimum width it keeps
    // that width and scrolls instead.
    explicit SidewaysRow(QWidget *row)
    {
        setWidget(row);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        viewport()->setAutoFillBackground(false);
        // setWidget() switches background filling on for the widget it is given, so this has to
        // come after it. Otherwise the row would paint a solid strip over the preview.
        row->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return widget()->sizeHint(); }
    // A minimum width of zero lets the window become narrower than the buttons; without it the row
    // would force the whole column wide. The height is kept in full, since the row is meant to
    // scroll sideways.
    QSize minimumSizeHint() const override { return {0, widget()->sizeHint().height()}; }
};

// The white ring over a white disc, with a spinner while busy.
class ShutterButton final : public QAbstractButton
{
public:
    // The button has a fixed size, so the spinner is centred once here and needs no resize
    // handling.
    explicit ShutterButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_spinner(new ActivitySpinner(Qt::black, 24, this))
    {
        setFixedSize(76, 76);
        setCursor(Qt::PointingHandCursor);
        m_spinner->move((width() - m_spinner->sizeHint().width()) / 2, (height() - m_spinner->sizeHint().height()) / 2);
        m_spinner->hide();
    }
    // This shows or hides the spinner and does not block clicks. refreshControls() does that by
    // disabling the whole shutter bar.
    void setBusy(bool busy) { m_spinner->setVisible(busy); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4.5));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so the ellipse is inset by half its width, 4.5 / 2 =
        // 2.25, and the ring stays inside the widget. The ring's inner edge lies at 4.5 and the
        // disc begins at 7, which leaves a gap of 2.5 between them.
        painter.drawEllipse(QRectF(rect()).adjusted(2.25, 2.25, -2.25, -2.25));
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(220, 220, 220) : QColor(Qt::white));
        painter.drawEllipse(QRectF(7, 7, 62, 62));
    }

private:
    ActivitySpinner *m_spinner;
};

// The last page's picture with the page count in a badge.
class FinishButton final : public QAbstractButton
{
public:
    explicit FinishButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(64, 64);
        setCursor(Qt::PointingHandCursor);
    }
    // Stores what the next paint needs. The count is the total number of pages, while the image is
    // that of the last page.
    void setPage(const QImage &image, int count)
    {
        m_image = image;
        m_count = count;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture takes 48 of the 64 pixels, from 8 to 56 both ways. The margin of 8 gives the
        // badge room to stick out by 6 at the top right corner.
        const QRectF frame(8, 8, 48, 48);
        QPainterPath clip;
        clip.addRoundedRect(frame, 8, 8);
        if (!m_image.isNull()) {
            painter.save();
            painter.setClipPath(clip);
            // The picture is scaled to cover the frame, and the clip cuts off what hangs over. A
            // 3000 by 4000 page becomes 48 by 64 and is drawn from y = 0 to 64, of which the clip
            // keeps 8 to 56. A null image skips this step and leaves the outline and the badge.
            const QSizeF filled = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(
                QRectF(frame.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), m_image);
            painter.restore();
        }
        // The clip is lifted by now, so the border is drawn at its full width of 2; under the clip
        // its outer half would be lost. No brush has been set yet, so the path is outlined and not
        // filled.
        painter.setPen(QPen(Qt::white, 2));
        painter.drawPath(clip);

        QFont font = ComponentFont::sized(11, QFont::Bold);
        painter.setFont(font);
        const QString count = QString::number(m_count);
        const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, count);
        const double badgeHeight = textSize.height() + 4;
        // The badge is at least as wide as it is high, so a narrow digit gets a circle and not an
        // upright oval. Text 5 wide and 14 high gives a height of 18 and a width of max(17, 18) =
        // 18.
        const double badgeWidth = std::max(textSize.width() + 12, badgeHeight);
        // The right edge is fixed at 56 + 6 = 62, so a longer count grows to the left and is not
        // cut off at the widget's right edge.
        const QRectF badge(frame.right() + 6 - badgeWidth, frame.top() - 6, badgeWidth, badgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::teal());
        painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, count);
    }

private:
    QImage m_image;
    int m_count = 0;
};

// The bottom bar's ground: clear at the top to black at 0.8 opacity at the bottom.
class GradientBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs over the current height, so it is made anew for each paint and follows
        // a resized bar.
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0, 0, 0, 0));
        ground.setColorAt(1, QColor(0, 0, 0, 204));
        painter.fillRect(rect(), ground);
    }
};

// A radius of 22 on a fixed 44 pixel square makes the circle, so the two numbers have to change
// together. The button has an icon and no text, which leaves the accessible name as its only label
// for a screen reader. The caller sets the icon through setSymbol().
QToolButton *roundButton(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setFixedSize(44, 44);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0, 0, 0, 115); border: none; border-radius: 22px; }"));
    return button;
}

// The colour and the pixel size are drawn into the icon, so a button whose state changes needs
// another call; the style sheet cannot recolour it. The button's own pixel ratio keeps the symbol
// sharp on dense screens.
void setSymbol(QAbstractButton *button, const QString &symbol, const QColor &color, int size)
{
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, size, color, button->devicePixelRatioF())));
}

// Both styles share the same padding and radius, so a button keeps its size when the selection
// moves.
QString modeButtonStyle(bool selected)
{
    return selected ? QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 20px;"
                                     " padding: 8px 14px; }")
                          .arg(AppTheme::rgba(AppTheme::teal(), 255))
                    : QStringLiteral("QPushButton { background: rgba(0, 0, 0, 166); color: white; border: none;"
                                     " border-radius: 20px; padding: 8px 14px; }");
}

const QColor yellow(255, 204, 0);
const QColor green(52, 199, 89);

} // namespace

// The preview is the bottom layer and the controls are its child, laid over it. The stretch pushes
// the shutter bar to the lower edge in a tall window, and in a low one the scroll area keeps every
// control within reach. Each build call fills member pointers for refreshControls(), so all of
// them must have run before the first refresh.
QWidget *DocumentScannerContainerView::buildViewfinder()
{
    m_preview = new CameraPreviewView;
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildTopBar());
    column->addWidget(buildScanModeToggle(), 0, Qt::AlignHCenter);
    column->addWidget(buildHint(), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addStretch(1);
    column->addWidget(buildShutterBar());

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scanner.controls"));
    content->setLayout(column);
    m_controlsScroll = new QScrollArea;
    // The scroll area takes no keyboard focus itself, so tabbing goes from button to button
    // without a stop on the container.
    m_controlsScroll->setFocusPolicy(Qt::NoFocus);
    m_controlsScroll->setObjectName(QStringLiteral("scanner.controls.scroll"));
    m_controlsScroll->setWidget(content);
    // The preview shows through.
    content->setAutoFillBackground(false);
    m_controlsScroll->setWidgetResizable(true);
    m_controlsScroll->setFrameShape(QFrame::NoFrame);
    m_controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_controlsScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_controlsScroll->viewport()->setAutoFillBackground(false);

    // The layout belongs to the preview, which makes the scroll area its child and sizes it to the
    // whole picture.
    auto *layers = new QVBoxLayout(m_preview);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(m_controlsScroll);
    return m_preview;
}

QWidget *DocumentScannerContainerView::buildTopBar()
{
    m_topBar = new QWidget;
    m_topBar->setObjectName(QStringLiteral("scanner.topbar"));
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(20, 12, 20, 0);
    row->setSpacing(20);
    QToolButton *close = roundButton(
        QStringLiteral("scanner.close"), AppLocalization::string(QStringLiteral("common.close")), m_topBar);
    // The close symbol never changes, so it is drawn here. The torch and grid symbols depend on
    // state and get theirs in refreshControls().
    setSymbol(close, QStringLiteral("xmark"), Qt::white, 18);
    // Closing is left to the host: the click is reported and the screen stays as it is. The
    // callback is looked up at the click, so one set later through setOnCancel() is used too.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    QToolButton *torch = roundButton(
        QStringLiteral("scanner.torch"), AppLocalization::string(QStringLiteral("scan.camera.torch")), m_topBar);
    // The session does not exist yet when the bar is built, so it is fetched and tested at each
    // click and not captured here.
    connect(torch, &QToolButton::clicked, this, [this] {
        if (m_scanner.session())
            m_scanner.session()->toggleTorch();
    });
    QToolButton *grid = roundButton(
        QStringLiteral("scanner.grid"), AppLocalization::string(QStringLiteral("scan.camera.grid")), m_topBar);
    connect(grid, &QToolButton::clicked, this, [this] { m_scanner.toggleGrid(); });
    m_torchButton = torch;
    m_gridButton = grid;
    row->addWidget(close);
    row->addStretch(1);
    row->addWidget(torch);
    row->addWidget(grid);
    return m_topBar;
}

// Makes one pill button for both the group row and the mode rows. The caller connects the click,
// and refreshControls() gives the style and the checked state, so the button has no final look
// until the first refresh.
QAbstractButton *DocumentScannerContainerView::modeButton(
    const QString &objectName, const QString &titleKey, const QString &symbol)
{
    // An ampersand in a title is shown as written, not as a shortcut mark.
    auto *button = new QPushButton(AppLocalization::string(titleKey).replace(QLatin1Char('&'), QLatin1String("&&")));
    button->setObjectName(objectName);
    // The accessible name takes the title without the doubled ampersands, which a screen reader
    // would otherwise receive as part of the name.
    button->setAccessibleName(AppLocalization::string(titleKey));
    // The symbol's name travels with the button because refreshControls() redraws the icon in
    // black or white as the selection changes. Mode buttons pass an empty name and are given no
    // icon there.
    button->setProperty("symbol", symbol);
    button->setFont(ComponentFont::sized(12, QFont::DemiBold));
    button->setMinimumHeight(44);
    button->setIconSize(QSize(14, 14));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checked while selected, which screen readers announce.
    button->setCheckable(true);
    AccessibleClick::route(button);
    return button;
}

// Builds the row of groups and, under it, one row of modes each for book and frame. The document
// group stands for a single mode and so has no second row. All rows exist from the start and
// refreshControls() shows the one that belongs to the current group.
QWidget *DocumentScannerContainerView::buildScanModeToggle()
{
    m_modeToggle = new QWidget;
    m_modeToggle->setObjectName(QStringLiteral("scanner.mode.toggle"));
    m_modeToggle->setAccessibleName(AppLocalization::string(QStringLiteral("scan.mode.title")));
    // The margins of 16 on either side are added to the limit, so the buttons themselves get up to
    // 560.
    m_modeToggle->setMaximumWidth(560 + 32);
    auto *column = new QVBoxLayout(m_modeToggle);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(6);

    auto *groups = new QWidget;
    auto *groupRow = new QHBoxLayout(groups);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(6);
    groupRow->addStretch(1);
    for (const ScanModeGroup group : ScanModeGroups::allCases) {
        QAbstractButton *button = modeButton(QStringLiteral("scanner.mode.group.") + ScanModeGroups::rawValue(group),
            ScanModeGroups::titleKey(group), ScanModeGroups::symbol(group));
        // The book or frame mode is read from the scanner at the click, so a group button selects
        // the mode the scanner holds for that group at that moment and not a fixed first one.
        connect(button, &QAbstractButton::clicked, this, [this, group] {
            selectScanMode(group == ScanModeGroup::book ? m_scanner.bookScanMode()
                    : group == ScanModeGroup::frame     ? m_scanner.frameScanMode()
                                                        : ScanMode::document);
        });
        m_groupButtons[group] = button;
        groupRow->addWidget(button);
    }
    groupRow->addStretch(1);
    column->addWidget(new SidewaysRow(groups));

    // A group listed here must give its modes through ScanModeGroups::modes(). Each button is
    // stored under its mode, so a mode that appeared in two groups would keep just its last button
    // in the map.
    for (const ScanModeGroup group : {ScanModeGroup::book, ScanModeGroup::frame}) {
        auto *modes = new QWidget;
        auto *modeRow = new QHBoxLayout(modes);
        modeRow->setContentsMargins(0, 0, 0, 0);
        modeRow->setSpacing(6);
        modeRow->addStretch(1);
        for (const ScanMode mode : ScanModeGroups::modes(group)) {
            QAbstractButton *button = modeButton(
                QStringLiteral("scanner.mode.") + ScanModes::rawValue(mode), ScanModeGroups::modeTitleKey(mode), {});
            connect(button, &QAbstractButton::clicked, this, [this, mode] { selectScanMode(mode); });
            m_modeButtons[mode] = button;
            modeRow->addWidget(button);
        }
        modeRow->addStretch(1);
        auto *row = new SidewaysRow(modes);
        m_secondaryRows[group] = row;
        column->addWidget(row);
    }
    return m_modeToggle;
}

// Builds an empty capsule; the symbol and the text come from refreshControls(), which switches
// them with the live outline. The outer widget exists for the margins, so that the dark ground
// covers the capsule alone.
QWidget *DocumentScannerContainerView::buildHint()
{
    auto *outer = new QWidget;
    auto *padding = new QHBoxLayout(outer);
    padding->setContentsMargins(16, 4, 16, 0);
    auto *capsule = new QFrame;
    capsule->setObjectName(QStringLiteral("scanner.hint"));
    // The object name contains a dot, which a style sheet would read as the start of a class
    // selector, so it is escaped. Selecting by name also keeps the ground and the round corners
    // off the labels inside.
    capsule->setStyleSheet(QStringLiteral("#scanner\\.hint { background: rgba(0, 0, 0, 153); border-radius: 15px; }"));
    auto *row = new QHBoxLayout(capsule);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(6);
    m_hintSymbol = new QLabel;
    // A fixed size keeps the text in place when one symbol replaces the other.
    m_hintSymbol->setFixedSize(16, 16);
    m_hintText = oneLineLabel({}, ComponentFont::sized(12, QFont::Medium), Qt::white, capsule);
    m_hintText->setObjectName(QStringLiteral("scanner.hint.text"));
    row->addWidget(m_hintSymbol);
    row->addWidget(m_hintText);
    padding->addWidget(capsule);
    return outer;
}

// The shutter sits in the middle because both sides are 64 wide with equal stretches between: the
// album button on the left, and on the right either the finish button or its placeholder. A new
// width on one side has to be matched on the other.
QWidget *DocumentScannerContainerView::buildShutterBar()
{
    m_shutterBar = new GradientBar;
    m_shutterBar->setObjectName(QStringLiteral("scanner.shutterbar"));
    auto *row = new QHBoxLayout(m_shutterBar);
    row->setContentsMargins(28, 12, 28, 24);

    auto *album = new QToolButton;
    album->setObjectName(QStringLiteral("scanner.import"));
    album->setAccessibleName(AppLocalization::string(QStringLiteral("scan.camera.import-album")));
    album->setText(AppLocalization::string(QStringLiteral("scan.camera.import-album")));
    album->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    album->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.on.rectangle"), 22, Qt::white, devicePixelRatioF())));
    album->setIconSize(QSize(22, 22));
    album->setFont(ComponentFont::sized(11, QFont::Medium));
    album->setFixedSize(64, 64);
    album->setCursor(Qt::PointingHandCursor);
    album->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"));
    connect(album, &QToolButton::clicked, this, &DocumentScannerContainerView::pickPhoto);

    auto *shutter = new ShutterButton(m_shutterBar);
    shutter->setObjectName(QStringLiteral("scanner.capture"));
    shutter->setAccessibleName(AppLocalization::string(QStringLiteral("scan.shutter.capture")));
    connect(shutter, &QAbstractButton::clicked, this, &DocumentScannerContainerView::captureAndProceed);
    // The member has the base type because ShutterButton is local to this source file.
    // refreshControls() casts it back, so nothing but a ShutterButton may be stored here; the same
    // holds for FinishButton below.
    m_shutter = shutter;

    auto *finish = new FinishButton(m_shutterBar);
    finish->setObjectName(QStringLiteral("scanner.finish"));
    finish->setAccessibleName(AppLocalization::string(QStringLiteral("scan.camera.finish")));
    connect(finish, &QAbstractButton::clicked, this, &DocumentScannerContainerView::finishScanning);
    m_finishButton = finish;
    // Stands in for the finish button while there are no pages. Without it the shutter would jump
    // sideways when the first page arrives.
    m_finishPlaceholder = new QWidget;
    m_finishPlaceholder->setFixedSize(64, 64);

    row->addWidget(album);
    row->addStretch(1);
    row->addWidget(shutter);
    row->addStretch(1);
    row->addWidget(finish);
    row->addWidget(m_finishPlaceholder);
    return m_shutterBar;
}

// Everything here is fixed text, so the view keeps no members apart from itself and needs no
// refreshing. The body stops growing at 620 and is centred when the window is wider.
QWidget *DocumentScannerContainerView::buildPermissionView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("scanner.permission"));
    auto *outer = new QHBoxLayout(view);
    auto *body = new QWidget(view);
    body->setMaximumWidth(620);
    outer->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setSpacing(20);
    column->addStretch(1);
    column->addWidget(
        tintedSymbolLabel(QStringLiteral("camera.fill"), 54, QColor(255, 255, 255, 204), body), 0, Qt::AlignHCenter);
    QLabel *title = plainTextLabel(AppLocalization::string(QStringLiteral("scan.camera.permission-title")),
        ComponentFont::title3(QFont::Bold), Qt::white, body);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *message = plainTextLabel(AppLocalization::string(QStringLiteral("scan.camera.permission-message")),
        ComponentFont::subheadline(), QColor(255, 255, 255, 191), body);
    message->setAlignment(Qt::AlignCenter);
    message->setContentsMargins(32, 0, 32, 0);
    column->addWidget(message);
    auto *cancel = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), body);
    cancel->setObjectName(QStringLiteral("scanner.permission.cancel"));
    cancel->setFont(ComponentFont::footnote());
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255, 255, 255, 153); border: none; }"));
    // Uses the same callback as the close button of the viewfinder, so the host handles leaving in
    // one place.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

// The picker does not open while the scanner is busy or a photo is waiting in the crop editor, as
// there is room for one pending photo at a time.
void DocumentScannerContainerView::pickPhoto()
{
    if (isBusy() || m_scanner.pendingCropImage())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.limit = 1;
    // The limit of one makes the first path the whole answer. An empty list changes nothing.
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            importPhoto(paths.constFirst());
    });
}

// Sets every control from the current state and keeps nothing from the last call, so it can run at
// any time and in any order with other changes. The constructor calls it before a session exists,
// which is why each use of the session is guarded and has a fallback: document mode, no outline
// and no torch.
void DocumentScannerContainerView::refreshControls()
{
    const bool busy = isBusy();
    const ScanMode mode = m_scanner.session() ? m_scanner.session()->scanMode() : ScanMode::document;
    const std::optional<DocumentQuad> quad
        = m_scanner.session() ? m_scanner.session()->detectedLiveQuad() : std::nullopt;

    // Disabling a parent widget disables its children, so while busy this one call covers close,
    // torch and grid. The mode buttons and the shutter bar are treated alike further down.
    m_topBar->setEnabled(!busy);
    m_torchButton->setVisible(m_scanner.session() && m_scanner.session()->hasTorch());
    const bool torchOn = m_scanner.session() && m_scanner.session()->isTorchOn();
    setSymbol(m_torchButton, torchOn ? QStringLiteral("flashlight.on.fill") : QStringLiteral("flashlight.off.fill"),
        torchOn ? yellow : QColor(Qt::white), 18);
    setSymbol(m_gridButton,
        m_scanner.isShowingGrid() ? QStringLiteral("grid.circle.fill") : QStringLiteral("grid.circle"),
        m_scanner.isShowingGrid() ? AppTheme::teal() : QColor(Qt::white), 18);

    m_preview->setGridShown(m_scanner.isShowingGrid());
    m_preview->setQuad(
        quad, m_scanner.session() ? m_scanner.session()->liveQuadAspect() : LiveQuadTracker::defaultAspect);
    // The message waits until the session has been set up. Before that, a missing camera may just
    // mean that setup has not finished, and the text would flash up at every start.
    const bool noCamera = m_scanner.session() && m_scanner.session()->isSetUp() && !m_scanner.session()->hasCamera();
    m_preview->setMessage(noCamera ? AppLocalization::string(QStringLiteral("scan.camera.unavailable")) : QString());

    m_modeToggle->setEnabled(!busy);
    const ScanModeGroup current = ScanModeGroups::groupOf(mode);
    for (const auto &[group, button] : m_groupButtons) {
        const bool selected = group == current;
        button->setStyleSheet(modeButtonStyle(selected));
        // The icon has its own colour and does not follow the style sheet, so it is drawn to match
        // the text: black on teal when selected, white on dark otherwise.
        setSymbol(button, button->property("symbol").toString(), selected ? QColor(Qt::black) : QColor(Qt::white), 14);
        // A checkable button flips its own mark when clicked. Setting it from the session's mode
        // puts the mark back where it belongs, for instance after a choice that was refused.
        button->setChecked(selected);
    }
    // In document mode neither row matches the current group, so both are hidden and the hint
    // moves up.
    for (const auto &[group, row] : m_secondaryRows)
        row->setVisible(group == current);
    for (const auto &[buttonMode, button] : m_modeButtons) {
        const bool selected = buttonMode == mode;
        button->setStyleSheet(modeButtonStyle(selected));
        button->setChecked(selected);
    }

    // The symbol and the text below test the same outline, so the green tick and the message about
    // found edges appear and vanish together. Without an outline the text falls back to the hint
    // for the mode's group.
    m_hintSymbol->setPixmap(quad
            ? SystemSymbols::tinted(QStringLiteral("checkmark.circle.fill"), 16, green, devicePixelRatioF())
            : SystemSymbols::tinted(QStringLiteral("viewfinder"), 16, Qt::white, devicePixelRatioF()));
    m_hintText->setText(AppLocalization::string(quad ? QStringLiteral("scan.shutter.edges-found") : hintKey(mode)));

    m_shutterBar->setEnabled(!busy);
    static_cast<ShutterButton *>(m_shutter)->setBusy(busy);
    const bool hasPages = !m_scanner.pages().empty();
    // Exactly one of the finish button and the placeholder is visible, which keeps the right side
    // 64 wide.
    m_finishButton->setVisible(hasPages);
    m_finishPlaceholder->setVisible(!hasPages);
    // back() needs at least one page, hence the test. The picture is the processed image of the
    // newest page, and the badge shows how many there are.
    if (hasPages)
        static_cast<FinishButton *>(m_finishButton)
            ->setPage(m_scanner.pages().back().processedImage, int(m_scanner.pages().size()));
}
