/*
 * Draws the application uninstaller screen and turns its clicks into calls on an
 * AppUninstallerViewModel, which holds the state that is shown. `build` creates the lasting
 * widgets once; after that `refresh` reads the model again and sets texts, visibility, the cards,
 * the progress overlay and the result layer. It runs on the model's `changed` signal, and directly
 * after the view writes the search text or the sort order. Cards are destroyed and rebuilt on each
 * refresh, so what must outlast one, such as the expanded state and the ticked leftovers, lives in
 * the model under ids. The overlay and the result layer are children of the view itself, lie above
 * the scroll area and are sized by hand.
 */
#include "features/organization/appuninstaller/MacAppUninstallerView.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "features/organization/appuninstaller/AppIconThumbnailView.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/AppTheme.h"
#include "shared/components/RowActionName.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolProgressBar.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenHero.h"

namespace {

QString bytes(qint64 count)
{
    return ByteCountFormatter::string(count, AppLocalization::selectedLocale());
}

// These colours are set while the program loads, before `main`. `AppTheme::accent` therefore has
// to work without a QApplication and must not rely on globals that another source file initializes
// at run time.
const QColor teal = AppTheme::accent(ToolCategory::organization);
const QColor orange(QStringLiteral("#ff9500"));
const QColor green(QStringLiteral("#34c759"));
const QColor red(QStringLiteral("#ff3b30"));
const QColor blue(QStringLiteral("#0a84ff"));

// Labels start as a single line; callers with longer texts, such as the overlay's step and the
// lines of the result card, switch wrapping on afterwards.
QLabel *text(const QString &value, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(value, ComponentFont::sized(points, weight), color, parent);
    label->setWordWrap(false);
    return label;
}

// The button loses its native frame, so `style` has to supply the padding, colours and corners
// that the caller wants to see.
QPushButton *flatButton(const QString &label, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

// A layer that dims the screen; a click on it (not on its children) runs `onClick`.
class DimLayer final : public QWidget
{
public:
    // The attribute has Qt paint the style sheet's background, so the class needs no paintEvent of
    // its own for the dimming.
    explicit DimLayer(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_StyledBackground);
    }
    // May stay empty: the layer then swallows clicks and does nothing else. The progress overlay
    // uses it that way, so a click cannot dismiss it during an uninstall.
    std::function<void()> onClick;

protected:
    // Accepting the press keeps it from the screen underneath. A press that a child ignored is
    // passed up to this layer with its position mapped, so `childAt` is needed to tell it from a
    // press on the bare background. The callback may lead to the removal of this very layer, which
    // works because that removal is deferred.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onClick && childAt(event->position().toPoint()) == nullptr)
            onClick();
    }
};

// A card on a dim layer that keeps its clicks to itself.
class ModalCard final : public QFrame
{
public:
    explicit ModalCard(QWidget *parent)
        : QFrame(parent)
    { }

protected:
    // Labels ignore mouse presses and hand them to their parent. Accepting them here ends that
    // path at the card, so a press on its text or margin does not travel on to the layer.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

// The leftover checkbox: a blue disc with a white check, or an empty grey ring.
QPixmap checkMark(bool ticked, qreal ratio)
{
    // The pixmap is sized in device pixels but painted in logical units: at ratio 2 it holds 32 x
    // 32 pixels, while the painter still works on a 16 x 16 square. The ratio has to be set before
    // the painter is opened for the coordinates below to fit.
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for the ring's pen: a stroke 1.3 wide reaches 0.65 beyond the
    // circle and so stays 0.35 inside the pixmap's edge.
    const QRectF disc(1, 1, 14, 14);
    if (!ticked) {
        painter.setPen(QPen(AppTheme::mutedInk(), 1.3));
        painter.drawEllipse(disc);
        return pixmap;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(4.6, 8.2), QPointF(7, 10.6), QPointF(11.4, 5.6)}));
    return pixmap;
}

// Shows `widget` and animates its opacity for 250 ms through an effect that exists only for the
// fade; fading out ends with the widget hidden. A new call on the same widget replaces the effect,
// and Qt deletes the earlier one. `refreshResult` relies on the effect being installed when this
// returns.
void fade(QWidget *widget, bool in)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    // With `widget` as the context object the handler is dropped if the widget dies first. The
    // captured effect is only compared by address and never dereferenced, since a later fade may
    // already have deleted it.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, effect, in] {
        if (widget->graphicsEffect() != effect)
            return; // a later fade took over
        // Clearing the effect deletes it, which emits its `destroyed` signal. `refreshResult` uses
        // that signal to delete a faded-out result layer, so leaving the effect in place would
        // keep such layers alive. The deletion is deferred, so `hide` below still has a valid
        // widget.
        widget->setGraphicsEffect(nullptr);
        if (!in)
            widget->hide();
    });
    widget->show();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// The model's backend is made from the service, so the service has to exist before the model is
// created in the body. `build` comes last because it connects to the model and reads it.
MacAppUninstallerView::MacAppUninstallerView(QWidget *parent)
    : QWidget(parent)
    , m_service(std::make_unique<MacAppUninstallerService>())
{
    m_model = new AppUninstallerViewModel(AppUninstallerViewModel::Backend::forService(m_service.get()), this);
    build();
}

// Runs the screen on a backend given by the caller. No service is created and `m_service` stays
// empty, so the other methods must reach their work through `m_model` and not through the service.
MacAppUninstallerView::MacAppUninstallerView(AppUninstallerViewModel::Backend backend, QWidget *parent)
    : QWidget(parent)
    , m_model(new AppUninstallerViewModel(std::move(backend), this))
{
    build();
}

// Members are destroyed before QObject children. The service is therefore gone by the time QWidget
// deletes the model, and nothing in the model's destruction may call a backend that was made from
// it.
MacAppUninstallerView::~MacAppUninstallerView() = default;

// Called once, from either constructor, after `m_model` is set. It creates every widget that
// `refresh` dereferences and only then connects the model and calls `refresh`, so a new member
// widget has to be created before those last steps.
void MacAppUninstallerView::build()
{
    setObjectName(QStringLiteral("appUninstallerScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(palette);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 80);
    column->setSpacing(20);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(
        new ToolScreenHero(QStringLiteral("app-uninstaller.title"), QStringLiteral("app-uninstaller.subtitle"),
            QStringLiteral("trash.square.fill"), ToolCategory::organization, std::nullopt, content));

    m_loading = new QFrame(content);
    m_loading->setObjectName(QStringLiteral("uninstallerLoading"));
    m_loading->setStyleSheet(QStringLiteral("#uninstallerLoading { background: %1; border-radius: 14px; }")
                                 .arg(AppTheme::rgba(AppTheme::card(), 255)));
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->setContentsMargins(20, 50, 20, 50);
    loadingColumn->setSpacing(16);
    m_progress = toolProgressBar(teal, m_loading);
    // A thousand steps let the bar move by a tenth of a percent; `refresh` scales the model's
    // ratio by the same 1000, so both numbers have to change together.
    m_progress->setRange(0, 1000);
    m_progress->setMaximumWidth(320);
    loadingColumn->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_progressLabel = text(QString(), 13, QFont::Normal, AppTheme::mutedInk(), m_loading);
    loadingColumn->addWidget(m_progressLabel, 0, Qt::AlignHCenter);
    column->addWidget(m_loading);

    m_summary = new QWidget(content);
    auto *summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    auto *counts = new QVBoxLayout;
    counts->setSpacing(2);
    m_countLabel = text(QString(), 15, QFont::Bold, AppTheme::ink(), m_summary);
    m_totalLabel = text(QString(), 12, QFont::Normal, AppTheme::mutedInk(), m_summary);
    counts->addWidget(m_countLabel);
    counts->addWidget(m_totalLabel);
    summary->addLayout(counts);
    summary->addStretch();
    m_search = new QLineEdit(m_summary);
    m_search->setObjectName(QStringLiteral("uninstallerSearch"));
    m_search->setPlaceholderText(AppLocalization::string("app-uninstaller.search-placeholder"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFixedWidth(160);
    m_search->setClearButtonEnabled(true);
    // Qt's clear button is an action without a text; a screen reader reads the text.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(AppLocalization::string(QStringLiteral("common.clear")));
    // `searchText` is assigned directly, so the view refreshes itself instead of waiting for the
    // model's signal. `refresh` rebuilds the cards but never writes to this field, so typing keeps
    // its cursor and cannot loop back into this handler.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &query) {
        m_model->searchText = query;
        refresh();
    });
    summary->addWidget(m_search);
    m_sortButton = flatButton(QString(),
        QStringLiteral("QPushButton { padding: 6px 10px; border-radius: 7px; background: %1; }")
            .arg(AppTheme::rgba(AppTheme::card(), 255)),
        m_summary);
    m_sortButton->setObjectName(QStringLiteral("uninstallerSort"));
    // Switches between the two orders, largest size first and by name. The button is created
    // without a text; `refresh` writes the label, here and at the end of `build`.
    connect(m_sortButton, &QPushButton::clicked, this, [this] {
        m_model->sortDescendingSize = !m_model->sortDescendingSize;
        refresh();
    });
    summary->addWidget(m_sortButton);
    m_refreshButton = new ToolRefreshButton(
        AppTheme::mutedInk(), QStringLiteral("app-uninstaller.title"), [this] { m_model->loadInstalledApps(); },
        m_summary);
    summary->addWidget(m_refreshButton);
    column->addWidget(m_summary);

    m_empty = new QWidget(content);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 60, 0, 60);
    empty->addWidget(
        text(AppLocalization::string("app-uninstaller.empty-title"), 14, QFont::Normal, AppTheme::mutedInk(), m_empty),
        0, Qt::AlignHCenter);
    column->addWidget(m_empty);

    m_list = new QWidget(content);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(12);
    column->addWidget(m_list);
    column->addStretch();

    // Its parent is the view and not the scrolled content, so it covers the visible screen and
    // does not move with the list. No layout manages it: `resizeEvent` and `refreshOverlay` set
    // its geometry. The alpha in its style sheet runs from 0 to 255, so 89 dims by about 35 %.
    m_overlay = new DimLayer(this);
    m_overlay->setObjectName(QStringLiteral("uninstallOverlay"));
    m_overlay->setStyleSheet(QStringLiteral("#uninstallOverlay { background: rgba(0,0,0,89); }"));
    auto *overlayLayout = new QVBoxLayout(m_overlay);
    auto *overlayCard = new ModalCard(m_overlay);
    overlayCard->setObjectName(QStringLiteral("uninstallOverlayCard"));
    overlayCard->setStyleSheet(QStringLiteral("#uninstallOverlayCard { background: %1; border-radius: 16px; "
                                              "border: 1px solid rgba(0,0,0,20); }")
                                   .arg(AppTheme::rgba(AppTheme::card(), 245)));
    overlayCard->setMinimumWidth(280);
    overlayCard->setMaximumWidth(360);
    auto *overlayColumn = new QVBoxLayout(overlayCard);
    overlayColumn->setContentsMargins(28, 28, 28, 28);
    overlayColumn->setSpacing(16);
    auto *iconFrame = new QWidget(overlayCard);
    iconFrame->setObjectName(QStringLiteral("uninstallOverlayIcon"));
    iconFrame->setFixedSize(52, 52);
    auto *iconFrameLayout = new QVBoxLayout(iconFrame);
    iconFrameLayout->setContentsMargins(0, 0, 0, 0);
    // Starts without an icon or a letter; `refreshOverlay` fills in both from the application
    // being removed before the overlay is faded in.
    m_overlayIcon = new AppIconThumbnailView(std::nullopt, QString(), iconFrame);
    iconFrameLayout->addWidget(m_overlayIcon, 0, Qt::AlignCenter);
    overlayColumn->addWidget(iconFrame, 0, Qt::AlignHCenter);
    overlayColumn->addWidget(new ActivitySpinner(teal, 24, overlayCard), 0, Qt::AlignHCenter);
    m_overlayTitle = text(QString(), 15, QFont::Bold, AppTheme::ink(), overlayCard);
    m_overlayStep = text(QString(), 12, QFont::Normal, AppTheme::mutedInk(), overlayCard);
    m_overlayStep->setWordWrap(true);
    m_overlayStep->setAlignment(Qt::AlignCenter);
    overlayColumn->addWidget(m_overlayTitle, 0, Qt::AlignHCenter);
    overlayColumn->addWidget(m_overlayStep);
    overlayLayout->addWidget(overlayCard, 0, Qt::AlignCenter);
    // A child that is not hidden explicitly appears together with its parent, so without this the
    // overlay would cover the screen when it is first opened.
    m_overlay->hide();

    // Connected only now because `refresh` uses all the widgets created above, without null
    // checks.
    connect(m_model, &AppUninstallerViewModel::changed, this, &MacAppUninstallerView::refresh);
    ToolAutoRefreshModifier::apply(
        this, true, true, [this](std::function<void()> finished) { m_model->autoRefresh(std::move(finished)); });
    // Gives the labels and the sort button their first texts and picks the visible section before
    // any scan has reported.
    refresh();
}

// The first scan waits until the screen is really shown, so building the view alone starts none.
// Qt sends a show event each time the widget reappears; the flag keeps later ones from scanning
// again.
void MacAppUninstallerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        m_model->loadInstalledApps();
    }
}

// Neither layer belongs to a layout, so each is stretched over the view here. The overlay exists
// from construction on, while a result layer exists only as long as a result is open. A layer that
// is fading out is no longer followed, because `refreshResult` clears the pointer first.
void MacAppUninstallerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    if (m_resultLayer)
        m_resultLayer->setGeometry(rect());
}

// Brings the whole screen in line with the model and may be called at any time, also when nothing
// changed. It runs on every keystroke in the search field as well as on model changes, so it
// should stay free of slow work.
void MacAppUninstallerView::refresh()
{
    const AppUninstallerViewModel &model = *m_model;
    m_loading->setVisible(model.isLoading);
    // The cast cuts off the fraction: a ratio of 0.4256 gives 425 of 1000. The ratio is expected
    // within 0 to 1, since QProgressBar ignores values outside its range.
    m_progress->setValue(int(model.progressRatio * 1000));
    m_progressLabel->setText(model.progressText);
    m_summary->setVisible(!model.isLoading);
    // Counts all applications in the model and not the filtered ones, so this number stays the
    // same while the user searches.
    m_countLabel->setText(
        AppLocalization::plural(QStringLiteral("app-uninstaller.discovered-count"), model.apps.size()));
    m_totalLabel->setText(
        AppLocalization::format(QStringLiteral("app-uninstaller.total-size"), {bytes(model.totalOccupiedBytes())}));
    // The label names the order in force, not the one a click would bring: a down arrow with
    // sorting by size, an up arrow with sorting by name.
    m_sortButton->setText((model.sortDescendingSize ? QStringLiteral("↓ ") : QStringLiteral("↑ "))
        + AppLocalization::string(
            model.sortDescendingSize ? "app-uninstaller.sort-by-size" : "app-uninstaller.sort-by-name"));
    // Exactly one of the loading panel, the empty message and the list is visible: loading hides
    // the other two, otherwise the filtered list decides. A search without a match therefore shows
    // the same empty message as a scan that found nothing.
    const QList<InstalledAppItem> shown = model.filteredApps();
    m_empty->setVisible(!model.isLoading && shown.isEmpty());
    m_list->setVisible(!model.isLoading && !shown.isEmpty());
    rebuildList();
    refreshOverlay();
    refreshResult();
}

// Replaces all cards instead of updating them. They are deleted at once, so the click handlers
// made in `buildCard` must not touch their card after calling the model, which may lead back here.
void MacAppUninstallerView::rebuildList()
{
    // `takeAt` hands over only the layout item. The card is still a child of `m_list` and would
    // stay on screen if it were not deleted as well.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // During a scan the list is left empty; the refresh that follows the end of loading fills it.
    if (m_model->isLoading)
        return;
    for (const InstalledAppItem &app : m_model->filteredApps())
        m_listLayout->addWidget(buildCard(app));
}

// Builds one card as a child of `m_list`; the caller puts it into the layout. The reference `app`
// is valid only for this call, so the click handlers capture copies. A header row holds the icon,
// two lines of text, the total and the buttons, and an expanded card gets a panel of leftovers
// below it.
QWidget *MacAppUninstallerView::buildCard(const InstalledAppItem &app)
{
    AppUninstallerViewModel &model = *m_model;
    auto *card = new QFrame(m_list);
    card->setObjectName(QStringLiteral("appCard"));
    card->setProperty("appID", app.id);
    // The object name in the selector confines the border to the card itself. A rule without it
    // would be inherited by the widgets inside and draw a frame around them too.
    card->setStyleSheet(
        QStringLiteral("QFrame#appCard { background: %1; border-radius: 12px; border: 1px solid rgba(0,0,0,15); }")
            .arg(AppTheme::rgba(AppTheme::card(), 255)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(14);
    header->addWidget(new AppIconThumbnailView(app.iconURL, AppIconThumbnailView::tileLetter(app.name), card));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(text(app.name, 14, QFont::Bold, AppTheme::ink(), card));
    if (!app.version.isEmpty())
        first->addWidget(text(QStringLiteral("v") + app.version, 11, QFont::Normal, AppTheme::mutedInk(), card));
    // Adds a pill in the given colour, with the same colour at alpha 31 of 255, about 12 %, behind
    // the text. Badges go to the end of the first line, so they have to be added before its
    // stretch to sit next to the name.
    const auto badge = [&](const QString &label, const QColor &color, const char *name) {
        QLabel *b = text(label, 10, QFont::DemiBold, color, card);
        b->setObjectName(QString::fromLatin1(name));
        b->setStyleSheet(
            QStringLiteral("padding: 1px 6px; border-radius: 8px; background: %1;").arg(AppTheme::rgba(color, 31)));
        first->addWidget(b);
    };
    // Protection takes precedence: a system application that is running shows just the protected
    // badge.
    if (app.isSystemApp)
        badge(AppLocalization::string("app-uninstaller.system-protected"), orange, "systemBadge");
    else if (model.isAppRunning(app))
        badge(QStringLiteral("● ") + AppLocalization::string("app-uninstaller.status-running"), green, "runningBadge");
    first->addStretch();
    lines->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    if (AppUninstallerViewModel::shouldShowFileNameTag(app)) {
        QLabel *tag = text(AppUninstallerViewModel::fileNameTag(app), 10, QFont::Medium, AppTheme::mutedInk(), card);
        tag->setObjectName(QStringLiteral("fileNameTag"));
        QFont mono = tag->font();
        mono.setFamily(QStringLiteral("monospace"));
        tag->setFont(mono);
        tag->setStyleSheet(QStringLiteral("padding: 1px 5px; border-radius: 4px; background: %1;")
                               .arg(AppTheme::rgba(AppTheme::mutedInk(), 25)));
        second->addWidget(tag);
        second->addWidget(text(QStringLiteral("·"), 11, QFont::Normal, AppTheme::mutedInk(), card));
    }
    second->addWidget(
        text(AppLocalization::format(QStringLiteral("app-uninstaller.main-program-size"), {bytes(app.mainSize)}), 11,
            QFont::Normal, AppTheme::mutedInk(), card));
    // The count is passed twice: once to choose the plural form, once as the first value in the
    // text, followed by the formatted size. With three leftovers, 3 selects the form and also
    // appears in it.
    if (!app.residuals.isEmpty()) {
        second->addWidget(text(QStringLiteral("·"), 11, QFont::Normal, AppTheme::mutedInk(), card));
        QLabel *summary = text(AppLocalization::plural(QStringLiteral("app-uninstaller.residuals-summary"),
                                   app.residuals.size(), {qlonglong(app.residuals.size()), bytes(app.residualSize())}),
            11, QFont::Normal, orange, card);
        summary->setObjectName(QStringLiteral("residualsSummary"));
        second->addWidget(summary);
    }
    second->addStretch();
    lines->addLayout(second);
    header->addLayout(lines, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    QLabel *total = text(bytes(app.totalSize()), 14, QFont::Bold, AppTheme::ink(), card);
    right->addWidget(total, 0, Qt::AlignRight);
    // Read from the model, as the card has no memory of its own: a card opened before a refresh is
    // built open again.
    const bool expanded = model.isExpanded(app);
    if (!app.residuals.isEmpty()) {
        QPushButton *details = flatButton(
            AppLocalization::string(expanded ? "app-uninstaller.collapse-details" : "app-uninstaller.view-residuals")
                + (expanded ? QStringLiteral(" ▴") : QStringLiteral(" ▾")),
            QStringLiteral("QPushButton { color: %1; font-size: 10pt; border: none; }").arg(blue.name()), card);
        details->setObjectName(QStringLiteral("detailsSwitch"));
        // The visible text is the same on every card, so the accessible name also gets the
        // application's name to tell the buttons apart in a screen reader.
        details->setAccessibleName(rowActionName(
            AppLocalization::string(expanded ? "app-uninstaller.collapse-details" : "app-uninstaller.view-residuals"),
            app.name));
        // Copied because the handler runs long after `app` has gone out of reach; the id is enough
        // for the model to find the entry.
        const QString id = app.id;
        connect(details, &QPushButton::clicked, this, [this, id] { m_model->toggleExpanded(id); });
        right->addWidget(details, 0, Qt::AlignRight);
    }
    header->addLayout(right);
    // System applications get no uninstall button, so no removal can be started from their cards.
    if (!app.isSystemApp) {
        QPushButton *uninstall = flatButton(AppLocalization::string("app-uninstaller.uninstall-action"),
            QStringLiteral("QPushButton { color: white; font-weight: 600; padding: 6px 10px; border-radius: 6px; "
                           "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
                .arg(red.name(), orange.name()),
            card);
        uninstall->setObjectName(QStringLiteral("uninstallButton"));
        uninstall->setAccessibleName(rowActionName(uninstall->text(), app.name));
        // Captures the whole item by value. The request thus works with the application as it was
        // drawn, even if a scan has replaced the model's list in the meantime.
        connect(uninstall, &QPushButton::clicked, this, [this, app] { requestUninstall(app); });
        header->addWidget(uninstall);
    }
    column->addLayout(header);
    if (expanded) {
        auto *panel = new QFrame(card);
        panel->setObjectName(QStringLiteral("residualsPanel"));
        panel->setStyleSheet(QStringLiteral(
            "QFrame#residualsPanel { border-top: 1px solid rgba(0,0,0,15); background: rgba(0,0,0,5); }"));
        auto *rows = new QVBoxLayout(panel);
        rows->setContentsMargins(0, 8, 0, 10);
        rows->setSpacing(8);
        QLabel *head = text(AppLocalization::string("app-uninstaller.residuals-header"), 11, QFont::DemiBold,
            AppTheme::mutedInk(), panel);
        head->setContentsMargins(14, 0, 14, 0);
        rows->addWidget(head);
        // Holds the ids of the ticked leftovers. It is fetched once for the card and compared with
        // each leftover's id below.
        const QSet<QString> selection = model.effectiveSelection(app);
        for (const AppResidualItem &residual : app.residuals) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(14, 4, 14, 4);
            row->setSpacing(10);
            const bool ticked = selection.contains(residual.id);
            QPushButton *check = flatButton(QString(), QStringLiteral("QPushButton { border: none; }"), panel);
            AccessibleClick::route(check);
            // The tick is a picture drawn from the model's selection. A click toggles the button's
            // own checked state, but the picture changes only when a refresh rebuilds the card.
            check->setIcon(QIcon(checkMark(ticked, devicePixelRatioF())));
            check->setIconSize(QSize(16, 16));
            check->setObjectName(QStringLiteral("residualCheck"));
            // The button has no text, so the leftover's path serves as its accessible name and the
            // kind of leftover as its description.
            check->setAccessibleName(residual.url);
            check->setAccessibleDescription(AppResidualTypes::localizedTitle(residual.type));
            // Being checkable lets assistive technology report the row as ticked or not, which the
            // icon alone does not convey.
            check->setCheckable(true);
            check->setChecked(ticked);
            const QString appID = app.id;
            const QString residualID = residual.id;
            // A selection belongs to one application, so the model needs both ids. They are copied
            // for the same reason as in the other handlers.
            connect(check, &QPushButton::clicked, this,
                [this, appID, residualID] { m_model->toggleResidualSelection(appID, residualID); });
            row->addWidget(check);
            auto *labels = new QVBoxLayout;
            labels->setSpacing(1);
            labels->addWidget(
                text(AppResidualTypes::localizedTitle(residual.type), 11, QFont::Medium, AppTheme::ink(), panel));
            QLabel *path = text(residual.url, 9, QFont::Normal, AppTheme::mutedInk(), panel);
            // With no minimum width and an ignored horizontal size hint, a long path takes the
            // space that is left over instead of forcing the card, and with it the scrolled
            // content, to grow wider.
            path->setMinimumWidth(0);
            path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            labels->addWidget(path);
            row->addLayout(labels, 1);
            row->addWidget(text(bytes(residual.size), 11, QFont::Normal, AppTheme::mutedInk(), panel));
            rows->addLayout(row);
        }
        column->addWidget(panel);
    }
    return card;
}

// Works in two steps: the model is told of the request, then the user is asked. The answer arrives
// in a callback, which goes by the model's pending application and not by the `app` passed in
// here.
void MacAppUninstallerView::requestUninstall(const InstalledAppItem &app)
{
    m_model->requestUninstall(app);
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string("app-uninstaller.confirm-dialog-title");
    confirmation.message = m_model->confirmMessage(app);
    confirmation.confirm = AppLocalization::string("app-uninstaller.move-to-trash-action");
    confirmation.cancel = AppLocalization::string("app-uninstaller.cancel-action");
    PromptDialogs::confirm(this, confirmation, [this](bool confirmed) {
        // If nothing is pending any more when the answer comes, the answer is dropped, whichever
        // button was pressed.
        if (!m_model->appToUninstall)
            return;
        // A copy, because the model may reset `appToUninstall` while it handles the call, and a
        // reference into it would then dangle.
        const InstalledAppItem target = *m_model->appToUninstall;
        if (confirmed)
            m_model->executeUninstall(target);
        else
            m_model->cancelUninstall();
    });
}

// Updates the texts on each call while an uninstall runs, but fades only when visibility changes.
// When the uninstall ends, the last name and step are left in place, so the card does not go blank
// while it fades out.
void MacAppUninstallerView::refreshOverlay()
{
    const bool show = m_model->isUninstalling && m_model->uninstallingAppTarget;
    if (show) {
        m_overlayIcon->setFallbackText(AppIconThumbnailView::tileLetter(m_model->uninstallingAppTarget->name));
        m_overlayIcon->setIconURL(m_model->uninstallingAppTarget->iconURL);
        m_overlayTitle->setText(AppLocalization::format(
            QStringLiteral("app-uninstaller.uninstalling-target"), {m_model->uninstallingAppTarget->name}));
        // Before the first step has been reported the text is empty, and a general "processing"
        // line stands in for it.
        m_overlayStep->setText(m_model->uninstallProgressStep.isEmpty()
                ? AppLocalization::string("app-uninstaller.processing")
                : m_model->uninstallProgressStep);
    }
    // Each progress step brings another refresh; without this test every one of them would start
    // the fade afresh and the overlay would flicker.
    if (show == m_overlayShown)
        return;
    m_overlayShown = show;
    m_overlay->setGeometry(rect());
    // A result layer created later than the overlay would otherwise lie above it, since newer
    // siblings are stacked on top.
    m_overlay->raise();
    fade(m_overlay, show);
}

// Compares the model's result with the layer on screen. A result without a layer builds one, a
// layer without a result is faded out and deleted, and if both or neither exist nothing happens.
// An open card is thus a snapshot: it is not rewritten while it stays up.
void MacAppUninstallerView::refreshResult()
{
    if (!m_model->uninstallResult) {
        if (m_resultLayer) {
            QWidget *layer = m_resultLayer;
            // Cleared before the fade starts, so a refresh during those 250 ms does not fade the
            // layer a second time and a new result gets a layer of its own.
            m_resultLayer = nullptr;
            fade(layer, false);
            // Has to follow `fade`, which installs the effect used here. At the end of the
            // animation `fade` removes the effect, the effect's `destroyed` signal fires and the
            // layer is deleted from the event loop, after the handlers still running on it have
            // returned.
            connect(layer->graphicsEffect(), &QObject::destroyed, layer, &QObject::deleteLater);
        }
        return;
    }
    if (m_resultLayer)
        return;
    auto *layer = new DimLayer(this);
    layer->setObjectName(QStringLiteral("uninstallResultLayer"));
    layer->setStyleSheet(QStringLiteral("#uninstallResultLayer { background: rgba(0,0,0,89); }"));
    // A click beside the card does the same as the done button. It only clears the result through
    // the model; the layer itself goes when a refresh finds no result.
    layer->onClick = [this] { m_model->closeResult(); };
    auto *layout = new QVBoxLayout(layer);
    layout->addWidget(buildResultCard(*m_model->uninstallResult), 0, Qt::AlignCenter);
    layer->setGeometry(rect());
    m_resultLayer = layer;
    layer->raise();
    fade(layer, true);
}

// `mainAppDeleted` alone decides the mark, the title and the message; the leftovers only add lines
// below. An application that was removed while two leftovers failed gets the check mark and the
// complete title, plus an orange line with the number 2.
QWidget *MacAppUninstallerView::buildResultCard(const UninstallResult &result)
{
    // Created without a parent; the layout of the result layer adopts the card when
    // `refreshResult` adds it, and the card is deleted with that layer.
    auto *card = new ModalCard(nullptr);
    card->setObjectName(QStringLiteral("uninstallResultCard"));
    card->setFixedWidth(320);
    card->setStyleSheet(QStringLiteral(
        "#uninstallResultCard { background: %1; border-radius: 16px; border: 1px solid rgba(0,0,0,20); }")
                            .arg(AppTheme::rgba(AppTheme::card(), 255)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    const bool deleted = result.mainAppDeleted;
    QLabel *mark
        = text(deleted ? QStringLiteral("✔") : QStringLiteral("⚠"), 36, QFont::Bold, deleted ? green : orange, card);
    mark->setObjectName(deleted ? QStringLiteral("completeMark") : QStringLiteral("partialMark"));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    QLabel *title
        = text(AppLocalization::string(deleted ? "app-uninstaller.complete-title" : "app-uninstaller.partial-title"),
            17, QFont::Bold, AppTheme::ink(), card);
    title->setObjectName(QStringLiteral("resultTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *details = new QVBoxLayout;
    details->setSpacing(8);
    details->setContentsMargins(10, 0, 10, 0);
    // Appends a wrapped, centred line, so the order of the calls is the order on the card. The
    // label is returned for callers that restyle it, as the line with the freed size does.
    const auto line = [&](const QString &value, qreal points, const QColor &color, const char *name) {
        QLabel *label = text(value, points, QFont::Normal, color, card);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        details->addWidget(label);
        return label;
    };
    line(AppLocalization::format(deleted ? QStringLiteral("app-uninstaller.success-moved-to-trash")
                                         : QStringLiteral("app-uninstaller.fail-moved-to-trash"),
             {result.appName}),
        13, AppTheme::mutedInk(), "resultMessage");
    QLabel *freed = line(
        AppLocalization::format(QStringLiteral("app-uninstaller.freed-summary"), {bytes(result.totalFreedBytes)}), 14,
        deleted ? green : AppTheme::ink(), "freedLine");
    freed->setStyleSheet(
        QStringLiteral("padding: 4px 10px; border-radius: 12px; background: %1;").arg(AppTheme::rgba(green, 25)));
    if (!result.deletedResiduals.isEmpty())
        line(AppLocalization::format(
                 QStringLiteral("app-uninstaller.residuals-cleared"), {qlonglong(result.deletedResiduals.size())}),
            11, AppTheme::mutedInk(), "clearedLine");
    if (!result.failedResiduals.isEmpty())
        line(AppLocalization::format(
                 QStringLiteral("app-uninstaller.residuals-failed"), {qlonglong(result.failedResiduals.size())}),
            11, orange, "failedLine");
    // These are leftovers that no longer matched what the scan saw and were left alone. They are
    // listed by name, joined with commas, whereas cleared and failed ones are only counted.
    if (!result.changedResiduals.isEmpty()) {
        QStringList names;
        for (const AppResidualItem &residual : result.changedResiduals)
            names << residual.name;
        line(AppLocalization::format(
                 QStringLiteral("app-uninstaller.residuals-changed"), {names.join(QStringLiteral(", "))}),
            11, orange, "changedLine");
    }
    // The message is optional and may also be present but empty; either way no blank red line is
    // added.
    if (result.errorMessage && !result.errorMessage->isEmpty())
        line(*result.errorMessage, 11, red, "errorLine");
    const AppUninstallerViewModel::LocateAction locate = AppUninstallerViewModel::locateAction(result);
    // The model decides from the result whether there is something to locate. With `none` the
    // button is left out; otherwise the kind picks the label for the application or for a
    // leftover.
    if (locate.kind != AppUninstallerViewModel::LocateAction::Kind::none) {
        QPushButton *button
            = flatButton(AppLocalization::string(locate.kind == AppUninstallerViewModel::LocateAction::Kind::app
                                 ? "app-uninstaller.locate-app"
                                 : "app-uninstaller.locate-residual"),
                QStringLiteral("QPushButton { color: %1; border: none; font-weight: 500; }").arg(blue.name()), card);
        button->setObjectName(QStringLiteral("locateButton"));
        // Copied into the handler, since `locate` ends with this method while the button lives as
        // long as the card.
        const QString path = locate.path;
        connect(button, &QPushButton::clicked, this, [path] { MacFinderHelper::revealInFinder(path); });
        details->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addLayout(details);
    QPushButton *done = flatButton(AppLocalization::string("app-uninstaller.done-action"),
        QStringLiteral("QPushButton { color: white; font-weight: 600; padding: 8px; "
                       "border-radius: 8px; background: %1; }")
            .arg(blue.name()),
        card);
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, [this] { m_model->closeResult(); });
    column->addSpacing(8);
    column->addWidget(done);
    return card;
}

#include "moc_MacAppUninstallerView.cpp"
