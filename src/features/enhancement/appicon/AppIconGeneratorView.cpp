/*
 * Builds the app icon screen and keeps it in step with its state object. The view owns an
 * AppIconGeneratorState; clicks, switches, the file dialog and drops call into it, and its
 * stateChanged signal brings control back to refresh, which updates the widgets from the getters.
 * The drop zone holds a reference to the same state and draws its highlight from it. Widgets are
 * made once in the constructor and afterwards only shown, hidden or refilled, so handlers change
 * the state and leave the display to refresh.
 */
#include "features/enhancement/appicon/AppIconGeneratorView.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QLabel *symbolLabel(const QString &symbol, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SystemSymbols::icon(symbol).pixmap(side, side));
    return label;
}

QPushButton *filledButton(const QString &title, const QString &symbol, const QColor &fill, QWidget *parent)
{
    auto *button = new QPushButton(SystemSymbols::icon(symbol), title, parent);
    button->setFont(ComponentFont::sized(13, QFont::Medium));
    // The fill's own alpha is passed on to the style sheet, so a translucent colour stays
    // translucent: the 0.85 used for the export button becomes 217 of 255.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; "
                       "padding: 8px 16px; }")
            .arg(AppTheme::rgba(fill, fill.alpha())));
    return button;
}

} // namespace

AppIconDropZone::AppIconDropZone(AppIconGeneratorState &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("app-icon-drop-zone"));
    // Without this Qt sends the zone no drag or drop events.
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    // The title is painted and not set as the button's text, so a screen reader gets it from here.
    setAccessibleName(AppLocalization::string("app-icon.drop.title"));
    // With a fixed height the layout keeps to sizeHint, which paintEvent counts on when it places
    // its parts from the top.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AppIconDropZone::sizeHint() const
{
    // 64 is the disc, 14 the gap below it and 80 twice the 40 pixels that paintEvent leaves above
    // the disc; with 44 for the text the height is 202.
    return {400, 64 + 14 + 44 + 80};
}

void AppIconDropZone::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widest outline is 2 pixels, half of it outside the path, so an inset of 1 keeps it
    // within the widget.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(card, 14, 14);
    QColor fill = AppTheme::teal();
    fill.setAlphaF(0.05f);
    painter.fillPath(shape, m_state.isDropTargeted() ? fill : palette().color(QPalette::Base));
    QColor outline = m_state.isDropTargeted() ? AppTheme::teal() : palette().color(QPalette::WindowText);
    if (!m_state.isDropTargeted())
        outline.setAlphaF(0.3f);
    const double width = m_state.isDropTargeted() ? 2 : 1.5;
    QPen dashed(outline, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, so dividing by the width gives 6 pixels on and 4 off
    // for both outlines: at width 2 the pattern is 3 and 2.
    dashed.setDashPattern({6 / width, 4 / width});
    painter.setPen(dashed);
    painter.drawPath(shape);

    // The centre lies 40 pixels of margin plus the radius of 32 below the card's top. With that
    // top at 1 it is y = 73, and the title box further down starts at 73 + 32 + 14 = 119.
    const QPointF centre(card.center().x(), card.top() + 40 + 32);
    QColor disc = AppTheme::teal();
    disc.setAlphaF(0.12f);
    // Without this the dashed outline would also run round the disc.
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centre, 32, 32);
    SystemSymbols::icon(QStringLiteral("app.dashed"))
        .paint(&painter, QRectF(centre - QPointF(14, 14), QSizeF(28, 28)).toRect());
    QFont title = ComponentFont::sized(15, QFont::DemiBold);
    painter.setFont(title);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF titleBox(card.left(), centre.y() + 32 + 14, card.width(), 22);
    painter.drawText(titleBox, Qt::AlignCenter, AppLocalization::string("app-icon.drop.title"));
    painter.setFont(ComponentFont::sized(12));
    painter.setPen(AppTheme::mutedInk());
    // The shift of 26 is the title box's height of 22 plus a gap of 4.
    painter.drawText(titleBox.translated(0, 26), Qt::AlignCenter, AppLocalization::string("app-icon.drop.subtitle"));
}

void AppIconDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    // AppIconGeneratorState::drop tests for the same two kinds, so a drag accepted here is not
    // refused there. Qt sends no drop event for a drag whose enter event was not accepted.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage()) {
        m_state.setDropTargeted(true);
        event->acceptProposedAction();
        update();
    }
}

void AppIconDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_state.setDropTargeted(false);
    update();
    QAbstractButton::dragLeaveEvent(event);
}

void AppIconDropZone::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event when a drag ends in a drop, so the highlight has to be taken away
    // here too.
    m_state.setDropTargeted(false);
    // A picture that loads reaches refresh through stateChanged within this call, and refresh then
    // hides the zone.
    if (m_state.drop(*event->mimeData()))
        event->acceptProposedAction();
    update();
}

AppIconGeneratorView::AppIconGeneratorView(
    ProcessingHistoryStore &history, AppIconGeneratorState::Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_state(history, std::move(hooks))
{
    setObjectName(QStringLiteral("app-icon-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(AppLocalization::string("app-icon.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 80}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("app-icon.hero.title"),
        AppLocalization::string("app-icon.hero.subtitle"), QStringLiteral("app.badge.checkmark"),
        ToolCategory::enhancement, std::nullopt, content));

    m_dropZone = new AppIconDropZone(m_state, content);
    connect(m_dropZone, &QAbstractButton::clicked, this, &AppIconGeneratorView::chooseFile);
    column->addWidget(m_dropZone);

    auto *preview = new ToolSurfaceCard(AppTheme::teal(), content);
    preview->setObjectName(QStringLiteral("app-icon-preview"));
    m_preview = preview;
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_thumbnail = new QLabel(preview);
    m_thumbnail->setFixedSize(64, 64);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    row->addWidget(m_thumbnail);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_name = plainTextLabel(QString(), ComponentFont::sized(14, QFont::DemiBold), AppTheme::ink(), preview);
    m_name->setObjectName(QStringLiteral("app-icon-name"));
    // The name comes from the user's file, and one that looks like rich text must not be drawn as
    // such.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(false);
    lines->addWidget(m_name);
    m_resolution = plainTextLabel(QString(), ComponentFont::sized(12), AppTheme::mutedInk(), preview);
    m_resolution->setObjectName(QStringLiteral("app-icon-resolution"));
    lines->addWidget(m_resolution);
    m_warning = plainTextLabel(
        AppLocalization::string("app-icon.low-resolution"), ComponentFont::sized(11), QColor(255, 149, 0), preview);
    m_warning->setObjectName(QStringLiteral("app-icon-warning"));
    lines->addWidget(m_warning);
    row->addLayout(lines, 1);
    auto *replace = new QPushButton(AppLocalization::string("app-icon.replace"), preview);
    replace->setObjectName(QStringLiteral("app-icon-replace"));
    replace->setFont(ComponentFont::sized(12, QFont::Medium));
    replace->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; "
                                          "padding: 6px 10px; }")
                               .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 26)));
    connect(replace, &QPushButton::clicked, this, &AppIconGeneratorView::chooseFile);
    row->addWidget(replace);
    preview->contentLayout()->addLayout(row);
    column->addWidget(preview);

    auto *options = new ToolSurfaceCard(AppTheme::teal(), content);
    options->setObjectName(QStringLiteral("app-icon-options"));
    m_optionsCard = options;
    options->contentLayout()->setSpacing(14);
    options->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("app-icon.options.title"),
        ComponentFont::sized(13, QFont::DemiBold), AppTheme::ink(), options));
    // The row order is shared: index i also picks the flag in the toggle handler, the flag in
    // refresh and the entry in m_switches. A new or moved row must change at the same place in
    // each, or a switch would control another family.
    static const char *const rows[][3] = {
        {"app-icon-favicon", "app-icon.option.favicon.title", "app-icon.option.favicon.detail"},
        {"app-icon-ios", "app-icon.option.ios.title", "app-icon.option.ios.detail"},
        {"app-icon-macos", "app-icon.option.macos.title", "app-icon.option.macos.detail"},
        {"app-icon-android", "app-icon.option.android.title", "app-icon.option.android.detail"},
    };
    for (int i = 0; i < 4; ++i) {
        auto *line = new QHBoxLayout;
        auto *labels = new QVBoxLayout;
        labels->setSpacing(2);
        labels->addWidget(
            plainTextLabel(AppLocalization::string(rows[i][1]), ComponentFont::sized(13), AppTheme::ink(), options));
        labels->addWidget(plainTextLabel(
            AppLocalization::string(rows[i][2]), ComponentFont::sized(11), AppTheme::mutedInk(), options));
        line->addLayout(labels, 1);
        auto *toggle = new QCheckBox(options);
        toggle->setObjectName(QString::fromLatin1(rows[i][0]));
        toggle->setAccessibleName(AppLocalization::string(rows[i][1]));
        // The handler changes one flag in a copy and passes the whole set back, so setOptions can
        // compare it with the current one. The index is captured by value, because a reference
        // would dangle once the loop ends.
        connect(toggle, &QCheckBox::toggled, this, [this, i](bool on) {
            IconGenerationOptions changed = m_state.options();
            bool *flags[]
                = {&changed.generateFavicon, &changed.generateIOS, &changed.generateMacOS, &changed.generateAndroid};
            *flags[i] = on;
            m_state.setOptions(changed);
        });
        line->addWidget(toggle);
        options->contentLayout()->addLayout(line);
        m_switches.append(toggle);
    }
    column->addWidget(options);

    m_action = new PrimaryToolActionButton(
        AppLocalization::string("app-icon.generate"), QStringLiteral("app.badge.checkmark"), AppTheme::teal(),
        [this] { m_state.generateIcons(); }, content);
    m_action->setObjectName(QStringLiteral("app-icon-generate"));
    column->addWidget(m_action);

    auto *result = new ToolSurfaceCard(AppTheme::teal(), content);
    result->setObjectName(QStringLiteral("app-icon-result"));
    m_result = result;
    result->contentLayout()->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), 16, result));
    titleRow->addWidget(plainTextLabel(AppLocalization::string("app-icon.result.title"),
                            ComponentFont::sized(14, QFont::DemiBold), AppTheme::teal(), result),
        1);
    result->contentLayout()->addLayout(titleRow);
    result->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("app-icon.result.detail"), ComponentFont::sized(12), AppTheme::mutedInk(), result));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton *reveal
        = filledButton(AppLocalization::string("app-icon.reveal"), QStringLiteral("folder"), AppTheme::teal(), result);
    reveal->setObjectName(QStringLiteral("app-icon-reveal"));
    // The path is read at the click, so one button serves each new package without being connected
    // again.
    connect(reveal, &QPushButton::clicked, this, [this] {
        if (m_state.generatedURL())
            MacFinderHelper::revealInFinder(*m_state.generatedURL());
    });
    buttons->addWidget(reveal);
    QColor softer = AppTheme::teal();
    softer.setAlphaF(0.85f);
    QPushButton *share = filledButton(
        AppLocalization::string("app-icon.export"), QStringLiteral("folder.badge.gearshape"), softer, result);
    share->setObjectName(QStringLiteral("app-icon-export"));
    connect(share, &QPushButton::clicked, this, [this, share] {
        if (m_state.generatedURL())
            ShareSheet::popUnder({*m_state.generatedURL()}, share, this);
    });
    buttons->addWidget(share);
    buttons->addStretch(1);
    result->contentLayout()->addLayout(buttons);
    column->addWidget(result);

    m_error = new InlineErrorCard(QStringLiteral("app-icon-error"), content, AppTheme::teal());
    column->addWidget(m_error);
    // The stretch takes the spare height, which keeps the cards together at the top.
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    // Connected after the widgets are made, since refresh uses them without checking for null. The
    // direct call sets the first display, as the state has sent no signal yet.
    connect(&m_state, &AppIconGeneratorState::stateChanged, this, &AppIconGeneratorView::refresh);
    refresh();
}

void AppIconGeneratorView::chooseFile()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("app-icon.picker.title");
    // The patterns stay out of the translated text, so a translation cannot change which files
    // match. They only narrow the dialog's list; loadImage examines the chosen file itself.
    request.nameFilter = AppLocalization::string("app-icon.importer.filter")
        + QStringLiteral(" (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG "
                         "*.webp *.heic *.tif *.tiff *.bmp)");
    FileDialogs::chooseFile(this, request, [this](const QString &path) { m_state.loadImage(path); });
}

// Runs on each stateChanged, even for a drag highlight, so it must not change the state itself:
// that would send the signal again and lead back in here.
void AppIconGeneratorView::refresh()
{
    const AppIconGeneratorState &s = m_state;
    const bool loaded = !s.sourceImage().isNull();
    // Once a picture is loaded the zone stays hidden, because the state replaces its picture but
    // does not clear it; the replace button then leads to the next file.
    m_dropZone->setVisible(!loaded);
    m_dropZone->update();
    m_preview->setVisible(loaded);
    m_optionsCard->setVisible(loaded);
    m_action->setVisible(loaded);
    if (loaded) {
        // The thumbnail keeps its proportions, unlike the icons, which are stretched: a 1200x600
        // picture shows as 64x32.
        m_thumbnail->setPixmap(
            QPixmap::fromImage(s.sourceImage().scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // Cut to 480 pixels, measured in the label's own font; with word wrap off, a long name
        // would otherwise widen the card.
        m_name->setText(m_name->fontMetrics().elidedText(s.imageName(), Qt::ElideRight, 480));
        m_resolution->setText(AppLocalization::format(
            QStringLiteral("app-icon.resolution.format"), {qint64(s.imageWidth()), qint64(s.imageHeight())}));
        // One short side is enough: 2000x900 shows the warning, 1024x1024 does not.
        m_warning->setVisible(s.isLowResolution());
    }
    const bool flags[] = {
        s.options().generateFavicon, s.options().generateIOS, s.options().generateMacOS, s.options().generateAndroid};
    for (int i = 0; i < 4; ++i) {
        // setChecked emits toggled when the value changes; blocking the signal keeps a refresh
        // from calling back into setOptions.
        const QSignalBlocker block(m_switches.at(i));
        m_switches.at(i)->setChecked(flags[i]);
    }
    m_action->setTitle(AppLocalization::string(s.isProcessing() ? "app-icon.generating" : "app-icon.generate"));
    // generateIcons ignores calls during a run anyway; disabling the button lets the user see it.
    m_action->setActionDisabled(s.isProcessing());
    // The card depends on the path alone, so a new picture or changed options, which clear the
    // path, also hide it.
    m_result->setVisible(s.generatedURL().has_value());
    m_error->setError(s.error());
    m_waitHost->toolWaiting(s.isProcessing());
}

#include "moc_AppIconGeneratorView.cpp"
