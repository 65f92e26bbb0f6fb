/*
 * Builds the settings screen as one scrolling column of cards and keeps it in step with the
 * AppSettingsState it owns. User input goes to the state, whose signals come back to the build,
 * sync and ask methods, so the switches and the metric picker show what is stored rather than what
 * was clicked. A change of language or text size replaces the whole column through build(), while
 * the view and its toast stay. The changelog page and the toast lie outside the layout as
 * overlays, so they are placed by hand and stacked in order: page over column, toast over page.
 */
#include "features/settings/AppSettingsView.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/settings/AboutCard.h"
#include "features/settings/ChangelogView.h"
#include "features/settings/SettingsParts.h"
#include "features/settings/MacSponsorSheetView.h"
#include "core/config/AppSite.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/ui/WidgetSwap.h"
#include "shared/AppInterfaceTextSize.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/integration/MacMenuBarHelperBridge.h"

namespace {

const QColor generalAccent = QColor::fromRgbF(0.30f, 0.46f, 0.88f);
// Shared by the permissions card, its button and the symbols of its rows, so that they keep one
// colour.
const QColor permissionsAccent = AppTheme::controlBlue();

// Gives a plain widget the 18-pixel inset that surfaceCard sets on a ToolSurfaceCard, so the
// menu-bar card lines up with its neighbours.
QVBoxLayout *cardLayout(QWidget *card, int spacing)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(spacing);
    return layout;
}

// Works on the layout the card already has: callers add to contentLayout() and must not install a
// second one.
ToolSurfaceCard *surfaceCard(const QColor &tint, int spacing, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(tint, parent);
    card->setContentPadding(18);
    card->contentLayout()->setSpacing(spacing);
    return card;
}

// A label with a switch at its trailing edge, the label naming the switch for assistive tools.
QWidget *switchRow(const QString &title, ToggleSwitch *toggle, QWidget *parent)
{
    // The switch is made by the caller, who keeps the pointer for later syncing; the row takes
    // over as its parent. The label gets the stretch, which pushes the switch to the trailing
    // edge.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = plainTextLabel(title, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), row);
    label->setBuddy(toggle);
    layout->addWidget(label, 1);
    toggle->setParent(row);
    toggle->setAccessibleName(title);
    // Reachable by Tab as well as by click.
    toggle->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

// A plain-text link that hands its address to the state.
QPushButton *linkButton(const QString &title, const QUrl &url, AppSettingsState &state, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::subheadline(QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(AppTheme::teal().name()));
    // Keeps the address readable from outside the click handler.
    button->setProperty("linkUrl", url);
    // The state is captured by reference and is also the connection's context object, so the
    // connection ends with the state and the reference is not used after it. The address is copied
    // into the handler. openLink then decides whether it is opened.
    QObject::connect(button, &QPushButton::clicked, &state, [&state, url] { state.openLink(url); });
    return button;
}

// The menu-bar card's ground: a rounded rectangle in the grouped background colour.
class RoundedGround final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Draws the ground itself, without an outline; antialiasing keeps the 20-pixel corners
        // smooth.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF2, 0xF2, 0xF7));
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};

} // namespace

// A plain-text capsule over the bottom of the screen.
class SettingsToast final : public QWidget
{
public:
    // Made once and reused for each message. It starts hidden and belongs to no layout of the
    // screen, so present() has to size and place it.
    explicit SettingsToast(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("settings.toast"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(8);
        layout->addWidget(
            tintedSymbolLabel(QStringLiteral("checkmark.circle.fill"), 16, QColor(0x34, 0xC7, 0x59), this));
        m_label = new QLabel(this);
        // Keeps markup in a message from being interpreted; it is shown literally.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFont(ComponentFont::subheadline(QFont::Medium));
        m_label->setStyleSheet(QStringLiteral("color: white;"));
        layout->addWidget(m_label);
        // A child widget has no window opacity of its own, so the fade runs on this effect.
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
        hide();
    }

    // Asks isHidden and not isVisible: a toast presented while its window is not on screen yet
    // still reports its message.
    QString message() const { return isHidden() ? QString() : m_label->text(); }

    // Shows the message and slides it up from the bottom edge while it fades in, both over half a
    // second. A message that arrives during an earlier slide starts the movement again from below.
    void present(const QString &message)
    {
        m_label->setText(message);
        // The size has to follow the new text before restingPoint() is asked, since centring uses
        // the toast's own width.
        adjustSize();
        show();
        // Siblings created later, such as the changelog page, would otherwise cover it.
        raise();
        const QPoint target = restingPoint();
        auto *group = new QParallelAnimationGroup(this);
        auto *move = new QPropertyAnimation(this, "pos", group);
        move->setDuration(500);
        // Starts with the top edge on the screen's bottom edge, thus just out of sight.
        move->setStartValue(QPoint(target.x(), parentWidget()->height()));
        move->setEndValue(target);
        move->setEasingCurve(QEasingCurve::OutCubic);
        auto *fade = new QPropertyAnimation(m_opacity, "opacity", group);
        fade->setDuration(500);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Two groups must not drive the same position and opacity. The old one is stopped before
        // the new one starts, and stopping also disposes of it, because it was started with
        // DeleteWhenStopped.
        if (m_animation)
            m_animation->stop();
        m_animation = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void dismiss()
    {
        // Stopped first, so that no animation goes on moving a hidden toast. The opacity may be
        // left halfway; present() begins again from 0.
        if (m_animation)
            m_animation->stop();
        hide();
        m_label->clear();
    }

    // Follows a resize of the screen. A hidden toast needs no place, and during the slide the
    // animation owns the position. Once the group has ended and been deleted, the QPointer is null
    // and the toast may be moved directly.
    void place()
    {
        if (!isHidden() && !m_animation)
            move(restingPoint());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Black at 217 of 255, about 85 percent opaque, so the content below shines through a
        // little.
        painter.setBrush(QColor(0, 0, 0, 217));
        // A radius of half the height turns the ends into half circles: 20 for a toast 40 pixels
        // high.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    // Centred, 24 pixels above the bottom edge. On an 800 by 600 screen a toast of 200 by 40 rests
    // at x = (800 - 200) / 2 = 300 and y = 600 - 40 - 24 = 536.
    QPoint restingPoint() const
    {
        const QWidget *screen = parentWidget();
        return {(screen->width() - width()) / 2, screen->height() - height() - 24};
    }

    QLabel *m_label = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPointer<QParallelAnimationGroup> m_animation;
};

AppSettingsView::AppSettingsView(QWidget *parent)
    : AppSettingsView(Services::standard(), parent)
{ }

// The state is a child of the view and lives as long as it does. The order in the body matters:
// build() calls syncToast() and raises the toast, so the toast has to exist before it.
AppSettingsView::AppSettingsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_state(new AppSettingsState(std::move(services), this))
{
    setObjectName(QStringLiteral("settings.screen"));
    ToolScreenCanvas::paint(this);
    m_toast = new SettingsToast(this);
    // The update signal is not connected here; the about card is handed the state itself.
    connect(m_state, &AppSettingsState::contentChanged, this, &AppSettingsView::build);
    connect(m_state, &AppSettingsState::menuBarChanged, this, &AppSettingsView::syncMenuBar);
    connect(m_state, &AppSettingsState::analyticsChanged, this, &AppSettingsView::syncAnalytics);
    connect(m_state, &AppSettingsState::analyticsConsentAsked, this, &AppSettingsView::askAnalyticsConsent);
    connect(m_state, &AppSettingsState::toastChanged, this, &AppSettingsView::syncToast);
    connect(m_state, &AppSettingsState::changelogChanged, this, &AppSettingsView::syncChangelog);
    build();
}

// Makes the whole column anew, once from the constructor and again on contentChanged. Texts and
// fonts are read while the cards are created, so a new language or text size takes effect by
// replacing them instead of updating them one by one.
void AppSettingsView::build()
{
    // On a change of identity the state drops the toast and the changelog without their own
    // signals, so both are brought in line here. In the constructor both calls find nothing to
    // show.
    syncToast();
    syncChangelog();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settings.column"));
    // Marks the column with the language and text size it was built for.
    content->setProperty("contentIdentity", m_state->contentIdentity());
    auto *column = new QVBoxLayout(content);
    // The deep bottom margin leaves room to scroll the last card clear of the toast, which rests
    // 24 pixels above the edge.
    column->setContentsMargins(20, 20, 20, 68);
    column->setSpacing(20);
    auto *hero = new ToolScreenHero(QStringLiteral("settings.title"), QStringLiteral("settings.subtitle"),
        QStringLiteral("gearshape.fill"), ToolCategory::conversion, std::nullopt, content);
    hero->leaveOutArtwork();
    column->addWidget(hero);
    column->addWidget(menuBarCard(content));
    column->addWidget(generalCard(content));
    column->addWidget(permissionsCard(content));
    column->addWidget(privacyCard(content));
    ToolSurfaceCard *about = surfaceCard(QColor::fromRgbF(0.20f, 0.57f, 0.88f), 14, content);
    // The callback is handed to another object, so it holds the view weakly and does nothing once
    // the view is gone.
    QPointer<AppSettingsView> self(this);
    about->contentLayout()->addWidget(new AboutCard(
        *m_state,
        [self] {
            if (self)
                self->openSponsorSheet();
        },
        about));
    column->addWidget(about);
    // Takes up spare height, so the cards stay at the top on a tall window.
    column->addStretch(1);

    auto *scroll = ToolScreenCanvas::scrollArea(content, this);
    scroll->setObjectName(QStringLiteral("settings.scroll"));
    scroll->setAccessibleName(AppLocalization::string("settings.title"));
    // With the bar permanently there, the column keeps its width whether or not its content
    // overflows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // On the first run there is no layout yet and fill() puts the scroll area in. Later the new
    // one takes the old one's place in the existing layout.
    if (m_scroll) {
        WidgetSwap::replace(*layout(), m_scroll, scroll);
    } else {
        ToolScreenCanvas::fill(this, scroll);
    }
    m_scroll = scroll;
    // Hidden under the changelog, so that it is not reported as shown there.
    m_scroll->setVisible(!m_changelogPage);
    // The new scroll area is a younger sibling and would lie above the toast.
    m_toast->raise();
    // The cards create their switches, picker and error card without values; these two calls fill
    // them from the state. They must come after the cards, which set the member pointers.
    syncMenuBar();
    syncAnalytics();
}

// Creates the switch, the metric picker, the thermal note and the error card and keeps them as
// members; their values come from syncMenuBar(). After a rebuild the members point at the new
// column's widgets.
QWidget *AppSettingsView::menuBarCard(QWidget *parent)
{
    auto *card = new RoundedGround(parent);
    card->setObjectName(QStringLiteral("settings.menubar.card"));
    QVBoxLayout *layout = cardLayout(card, 14);

    m_menuBarSwitch = new ToggleSwitch(AppTheme::teal(), card);
    m_menuBarSwitch->setObjectName(QStringLiteral("mac.menubar.enabled"));
    // Goes straight to the setting. The stored value comes back as menuBarChanged, which sets the
    // switch again.
    connect(m_menuBarSwitch, &ToggleSwitch::clicked, m_state, &AppSettingsState::setMenuBarEnabled);
    layout->addWidget(switchRow(AppLocalization::string("menubar.settings.toggle.title"), m_menuBarSwitch, card));
    layout->addWidget(plainTextLabel(AppLocalization::string("menubar.settings.toggle.detail"),
        ComponentFont::footnote(), AppTheme::mutedInk(), card));

    auto *metricRow = new QWidget(card);
    auto *metricLayout = new QHBoxLayout(metricRow);
    metricLayout->setContentsMargins(0, 0, 0, 0);
    auto *metricTitle = plainTextLabel(AppLocalization::string("menubar.settings.metric"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), metricRow);
    metricLayout->addWidget(metricTitle, 1);
    m_metricPicker = new QComboBox(metricRow);
    m_metricPicker->setObjectName(QStringLiteral("mac.menubar.metric"));
    m_metricPicker->setAccessibleName(AppLocalization::string("menubar.settings.metric"));
    metricTitle->setBuddy(m_metricPicker);
    const auto lookup = [](const QString &key) { return AppLocalization::string(key); };
    // The raw metric travels as item data beside the translated label, so what is stored does not
    // depend on the language.
    for (const QString &metric : MacMenuBarHelperBridge::metrics())
        m_metricPicker->addItem(SettingsChoices::metricLabel(metric, lookup), metric);
    // activated fires for a choice by the user and not for setCurrentIndex, so syncMenuBar() can
    // select an entry without writing the setting back.
    connect(m_metricPicker, &QComboBox::activated, this,
        [this](int index) { m_state->chooseMenuBarMetric(m_metricPicker->itemData(index).toString()); });
    metricLayout->addWidget(m_metricPicker);
    layout->addWidget(metricRow);

    m_thermalNote = plainTextLabel(
        AppLocalization::string("menubar.thermal.detail"), ComponentFont::footnote(), AppTheme::mutedInk(), card);
    m_thermalNote->setObjectName(QStringLiteral("settings.menubar.thermal"));
    layout->addWidget(m_thermalNote);
    m_menuBarError = new InlineErrorCard(QStringLiteral("settings.menubar.error"), card);
    layout->addWidget(m_menuBarError);
    return card;
}

// Brings the whole card in line with the state, whichever part changed: the switch, the metric or
// the bridge's error all arrive as menuBarChanged.
void AppSettingsView::syncMenuBar()
{
    if (!m_menuBarSwitch)
        return;
    m_menuBarSwitch->setChecked(m_state->isMenuBarEnabled());
    const QString metric = m_state->menuBarMetric();
    // A stored metric that is not in the list gives -1 from findData, and the picker then shows no
    // selection.
    m_metricPicker->setCurrentIndex(m_metricPicker->findData(metric));
    // The note belongs to one metric; for "disk", the default, it is hidden.
    m_thermalNote->setVisible(metric == QLatin1String("thermal"));
    m_menuBarError->setError(m_state->menuBarError());
}

// Language, text size with a preview, and the offline note. Nothing here is kept for syncing: the
// values are read once, since a change of either setting rebuilds the column.
QWidget *AppSettingsView::generalCard(QWidget *parent)
{
    ToolSurfaceCard *card = surfaceCard(generalAccent, 14, parent);
    card->setObjectName(QStringLiteral("settings.general.card"));
    QVBoxLayout *layout = card->contentLayout();
    layout->addWidget(symbolLabel(QStringLiteral("slider.horizontal.3"),
        AppLocalization::string("settings.general.title"), ComponentFont::headline(), generalAccent, card));

    auto *language = new QWidget(card);
    QVBoxLayout *languageLayout = ToolScreenCanvas::section(language, 8);
    auto *languageTitle = plainTextLabel(AppLocalization::string("settings.language.title"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), language);
    languageLayout->addWidget(languageTitle);
    languageLayout->addWidget(plainTextLabel(AppLocalization::string("settings.language.detail"),
        ComponentFont::footnote(), AppTheme::mutedInk(), language));
    auto *picker = new QComboBox(language);
    picker->setObjectName(QStringLiteral("settings.language"));
    picker->setAccessibleName(AppLocalization::string("settings.language.title"));
    languageTitle->setBuddy(picker);
    for (AppLanguage choice : AppLanguages::allCases())
        picker->addItem(AppLanguages::nativeDisplayName(choice), AppLanguages::rawValue(choice));
    // Runs before the connection and, like any selection made in code, does not emit activated;
    // showing the stored language stores nothing.
    picker->setCurrentIndex(picker->findData(m_state->language()));
    connect(picker, &QComboBox::activated, this,
        [this, picker](int index) { m_state->chooseLanguage(picker->itemData(index).toString()); });
    languageLayout->addWidget(picker, 0, Qt::AlignLeft);
    layout->addWidget(language);
    layout->addWidget(settingsDivider(card));

    const QString stored = m_state->textSize();
    // Empty when the stored text names no known size. The card then shows no current title and
    // checks no segment, while the preview below works from the stored text itself.
    const auto current = AppInterfaceTextSizes::fromRawValue(stored);
    auto *size = new QWidget(card);
    QVBoxLayout *sizeLayout = ToolScreenCanvas::section(size, 8);
    auto *header = new QWidget(size);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(plainTextLabel(AppLocalization::string("settings.text-size.title"),
                                ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), header),
        1);
    auto *currentTitle = lineLabel(
        current ? AppInterfaceTextSizes::title(*current) : QString(), 11, QFont::Medium, AppTheme::teal(), header);
    currentTitle->setObjectName(QStringLiteral("settings.text-size.current"));
    headerLayout->addWidget(currentTitle);
    sizeLayout->addWidget(header);
    sizeLayout->addWidget(plainTextLabel(
        AppLocalization::string("settings.text-size.detail"), ComponentFont::footnote(), AppTheme::mutedInk(), size));
    auto *segments = new QWidget(size);
    segments->setObjectName(QStringLiteral("settings.text-size"));
    segments->setAccessibleName(AppLocalization::string("settings.text-size.title"));
    auto *segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    auto *group = new QButtonGroup(segments);
    int id = 0;
    for (AppInterfaceTextSize choice : AppInterfaceTextSizes::allCases()) {
        auto *segment = new QPushButton(AppInterfaceTextSizes::title(choice), segments);
        segment->setCheckable(true);
        // Comparing an empty optional with a size gives false, so an unknown stored value leaves
        // the whole row unchecked.
        segment->setChecked(current == choice);
        segment->setObjectName(QStringLiteral("settings.text-size.") + AppInterfaceTextSizes::rawValue(choice));
        // The button carries its raw value, which the handler reads back; the group's id merely
        // finds the button. Ids count from 0 in the order of allCases().
        segment->setProperty("rawValue", AppInterfaceTextSizes::rawValue(choice));
        group->addButton(segment, id++);
        segmentsLayout->addWidget(segment, 1);
    }
    // Exclusive when one segment is checked to begin with: choosing another then releases it. With
    // no known size the group starts without that rule.
    group->setExclusive(current.has_value());
    onSegmentChosen(group, this,
        [this, group](int chosen) { m_state->chooseTextSize(group->button(chosen)->property("rawValue").toString()); });
    sizeLayout->addWidget(segments);

    auto *preview = new QWidget(size);
    preview->setObjectName(QStringLiteral("settings.text-size.preview-row"));
    preview->setAttribute(Qt::WA_StyledBackground);
    // The dots of the object name are escaped, since a bare dot in a style sheet selector starts a
    // class name. Selecting by name also keeps the ground and its corners from applying to the
    // symbol and the text inside.
    preview->setStyleSheet(QStringLiteral("#settings\\.text-size\\.preview-row { background: %1; border-radius: 8px; }")
                               .arg(AppTheme::rgba(AppTheme::teal(), 15)));
    auto *previewLayout = new QHBoxLayout(preview);
    previewLayout->setContentsMargins(10, 8, 10, 8);
    previewLayout->setSpacing(8);
    previewLayout->addWidget(tintedSymbolLabel(QStringLiteral("textformat.size"), 16, AppTheme::teal(), preview));
    // Points of a 13-point body text, from the window's font before the chosen size scaled it.
    const qreal previewPoints = SettingsChoices::previewPointSize(stored);
    // The scale is divided out before the size is handed to sized(): 15 points at a scale of 1.25
    // are passed as 12. effective() takes the stored text, so a scale is found even where current
    // is empty.
    const QFont previewFont = ComponentFont::sized(
        previewPoints / AppInterfaceTextSizes::fontScale(AppInterfaceTextSizes::effective(stored)));
    auto *previewText = new QLabel(AppLocalization::string("settings.text-size.preview"), preview);
    previewText->setObjectName(QStringLiteral("settings.text-size.preview"));
    // Records the intended size before the division above, apart from the font really set.
    previewText->setProperty("previewPoints", previewPoints);
    previewText->setTextFormat(Qt::PlainText);
    previewText->setFont(previewFont);
    previewText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    previewLayout->addWidget(previewText, 1);
    sizeLayout->addWidget(preview);
    layout->addWidget(size);
    layout->addWidget(settingsDivider(card));
    layout->addWidget(settingsDivider(card));

    auto *offline = new QWidget(card);
    auto *offlineLayout = new QHBoxLayout(offline);
    offlineLayout->setContentsMargins(0, 0, 0, 0);
    offlineLayout->setSpacing(10);
    offlineLayout->addWidget(
        tintedSymbolLabel(QStringLiteral("bolt.shield.fill"), 16, AppTheme::teal(), offline), 0, Qt::AlignTop);
    auto *offlineTexts = new QWidget(offline);
    QVBoxLayout *offlineTextLayout = ToolScreenCanvas::section(offlineTexts, 2);
    offlineTextLayout->addWidget(plainTextLabel(AppLocalization::string("settings.offline.title"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), offlineTexts));
    offlineTextLayout->addWidget(plainTextLabel(AppLocalization::string("settings.offline.detail"),
        ComponentFont::footnote(), AppTheme::mutedInk(), offlineTexts));
    offlineLayout->addWidget(offlineTexts, 1);
    layout->addWidget(offline);
    return card;
}

QWidget *AppSettingsView::permissionsCard(QWidget *parent)
{
    ToolSurfaceCard *card = surfaceCard(permissionsAccent, 14, parent);
    card->setObjectName(QStringLiteral("settings.permissions.card"));
    QVBoxLayout *layout = card->contentLayout();
    auto *header = new QWidget(card);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(
        symbolLabel(QStringLiteral("checkmark.shield.fill"), AppLocalization::string("settings.permissions.title"),
            ComponentFont::headline(), permissionsAccent, header),
        1);
    // The button exists just where the desktop offers a command for its privacy settings. The
    // command is part of the services given at construction, so the card needs no later update.
    if (m_state->privacySettings()) {
        auto *open = new QPushButton(
            SystemSymbols::tinted(QStringLiteral("arrow.up.forward.app"), 14, permissionsAccent, devicePixelRatioF()),
            AppLocalization::string("settings.permissions.goto"), header);
        open->setObjectName(QStringLiteral("settings.permissions.goto"));
        // Puts the icon behind the text, at the trailing end of the button.
        open->setLayoutDirection(Qt::RightToLeft);
        open->setFlat(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setFont(ComponentFont::footnote(QFont::DemiBold));
        open->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; padding: 2px; }").arg(permissionsAccent.name()));
        connect(open, &QPushButton::clicked, m_state, &AppSettingsState::openPrivacySettings);
        headerLayout->addWidget(open, 0, Qt::AlignVCenter);
    }
    layout->addWidget(header);
    layout->addWidget(
        permissionRow(QStringLiteral("lock.shield.fill"), AppLocalization::string("settings.permissions.disk"),
            AppLocalization::string("settings.permissions.disk.detail"), card));
    layout->addWidget(
        permissionRow(QStringLiteral("folder.fill"), AppLocalization::string("settings.permissions.files"),
            AppLocalization::string("settings.permissions.files.detail"), card));
    return card;
}

// One symbol with a title and a detail beneath; it explains a permission and does not query
// whether it is granted.
QWidget *AppSettingsView::permissionRow(
    const QString &icon, const QString &title, const QString &detail, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // Marks the widget as a permission row, as the rows have no object names of their own.
    row->setProperty("permissionRow", true);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("settings.permissions.symbol"));
    // Rendered for the screen's pixel ratio, so the symbol stays sharp on dense displays.
    symbol->setPixmap(SystemSymbols::tinted(icon, 18, permissionsAccent, devicePixelRatioF()));
    // A fixed column for the symbols, so the texts of the rows start at the same x although the
    // glyphs differ in width.
    symbol->setFixedWidth(28);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = new QWidget(row);
    QVBoxLayout *textLayout = ToolScreenCanvas::section(texts, 3);
    textLayout->addWidget(plainTextLabel(title, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), texts));
    textLayout->addWidget(plainTextLabel(detail, ComponentFont::footnote(), AppTheme::mutedInk(), texts));
    layout->addWidget(texts, 1);
    return row;
}

QWidget *AppSettingsView::privacyCard(QWidget *parent)
{
    ToolSurfaceCard *card = surfaceCard(AppTheme::teal(), 10, parent);
    card->setObjectName(QStringLiteral("settings.privacy.card"));
    QVBoxLayout *layout = card->contentLayout();
    layout->addWidget(symbolLabel(QStringLiteral("lock.shield.fill"), AppLocalization::string("settings.privacy.title"),
        ComponentFont::headline(), AppTheme::teal(), card));
    layout->addWidget(plainTextLabel(
        AppLocalization::string("settings.privacy.detail1"), ComponentFont::subheadline(), AppTheme::mutedInk(), card));
    layout->addWidget(plainTextLabel(AppLocalization::string("settings.privacy.detail2"),
        ComponentFont::footnote(QFont::Medium), AppTheme::ink(), card));
    layout->addSpacing(4);
    layout->addWidget(settingsDivider(card));
    layout->addSpacing(4);
    // Created without a state; syncAnalytics() sets it at the end of build().
    m_analyticsSwitch = new ToggleSwitch(AppTheme::teal(), card);
    m_analyticsSwitch->setObjectName(QStringLiteral("analytics.enabled"));
    // Handled by the view and not wired directly to the state, because a click is at first just a
    // wish: turning statistics on has to wait for the answer.
    connect(m_analyticsSwitch, &ToggleSwitch::clicked, this, &AppSettingsView::analyticsSwitchClicked);
    layout->addWidget(switchRow(AppLocalization::string("analytics.title"), m_analyticsSwitch, card));
    layout->addWidget(plainTextLabel(
        AppLocalization::string("analytics.detail"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    layout->addSpacing(4);
    auto *links = new QWidget(card);
    auto *linksLayout = new QHBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->setSpacing(18);
    // Both links go through the state's openLink, which lets https addresses pass.
    auto *privacy
        = linkButton(AppLocalization::string("settings.privacy.link"), AppSite::privacyURL(), *m_state, links);
    privacy->setObjectName(QStringLiteral("settings.privacy.link"));
    auto *terms = linkButton(AppLocalization::string("settings.terms.link"), AppSite::termsURL(), *m_state, links);
    terms->setObjectName(QStringLiteral("settings.terms.link"));
    linksLayout->addWidget(privacy);
    linksLayout->addWidget(terms);
    linksLayout->addStretch(1);
    layout->addWidget(links);
    return card;
}

void AppSettingsView::analyticsSwitchClicked()
{
    // The switch shows the service's state: put it back and let the answer move it.
    const bool wanted = m_analyticsSwitch->isChecked();
    syncAnalytics();
    m_state->requestAnalytics(wanted);
}

void AppSettingsView::askAnalyticsConsent()
{
    // The answer comes through a callback, when the state may be gone or the column rebuilt. The
    // state is therefore held weakly, and the identity is taken now and not when the answer
    // arrives: a question asked before a change of language no longer matches and is dropped.
    QPointer<AppSettingsState> state(m_state);
    const QString identity = m_state->contentIdentity();
    MessageBoxes::show(this, QMessageBox::Question, AppLocalization::string("analytics.confirm.title"),
        AppLocalization::string("analytics.confirm.detail"), QMessageBox::Ok | QMessageBox::Cancel,
        {{QMessageBox::Ok, AppLocalization::string("analytics.allow")},
            {QMessageBox::Cancel, AppLocalization::string("analytics.cancel")}},
        [state, identity](QMessageBox::StandardButton button) {
            if (state)
                state->answerAnalyticsConsent(identity, button == QMessageBox::Ok);
        });
}

void AppSettingsView::syncAnalytics()
{
    // The signal is connected before the first build has made the switch, hence the check.
    if (m_analyticsSwitch)
        m_analyticsSwitch->setChecked(m_state->isAnalyticsEnabled());
}

void AppSettingsView::syncToast()
{
    // An empty message means no toast. This runs on toastChanged and at the start of build(),
    // where it hides a toast the state has dropped.
    if (m_state->toastMessage().isEmpty())
        m_toast->dismiss();
    else
        m_toast->present(m_state->toastMessage());
}

// Makes or removes the changelog page so that it exists exactly while the state says it is open.
// If the two already agree it returns, which lets build() call it at any time.
void AppSettingsView::syncChangelog()
{
    if (m_state->isChangelogOpen() == (m_changelogPage != nullptr))
        return;
    if (!m_state->isChangelogOpen()) {
        // Asked before anything is hidden, as hiding the page moves the focus away and the answer
        // would be lost.
        const bool hadFocus = m_changelogPage->isAncestorOf(focusWidget());
        // Shown first, because the entry inside can take the focus just when it is visible.
        if (m_scroll)
            m_scroll->show();
        // Focus returns to the entry that leads to the changelog, but only if it was inside the
        // page; a focus elsewhere is left alone.
        if (auto *entry = m_scroll ? m_scroll->findChild<QWidget *>(QStringLiteral("changelog.nav.entry")) : nullptr;
            hadFocus && entry)
            entry->setFocus(Qt::OtherFocusReason);
        m_changelogPage->hide();
        // Deleted later and not at once: closing may come from the page's own back button, whose
        // click signal is still being delivered. The members are cleared right away, so the page
        // counts as gone from here on.
        m_changelogPage->deleteLater();
        m_changelogPage = nullptr;
        m_changelog = nullptr;
        return;
    }
    // Covers the view as a child outside its layout; hence the geometry is set by hand below and
    // again in resizeEvent().
    m_changelogPage = new QWidget(this);
    m_changelogPage->setObjectName(QStringLiteral("changelog.page"));
    ToolScreenCanvas::paint(m_changelogPage);
    auto *layout = new QVBoxLayout(m_changelogPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *back = new QPushButton(
        SystemSymbols::tinted(QStringLiteral("chevron.left"), 12, AppTheme::teal(), devicePixelRatioF()),
        AppLocalization::string("settings.title"), m_changelogPage);
    back->setObjectName(QStringLiteral("changelog.back"));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px;"
                                       " padding: 5px 12px; } QPushButton:focus { border: 2px solid %1; }")
                            .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 26)));
    // Just changes the state; changelogChanged then brings control back here to take the page
    // down.
    connect(back, &QPushButton::clicked, m_state, &AppSettingsState::closeChangelog);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 0);
    bar->addWidget(back);
    bar->addSpacing(12);
    bar->addWidget(lineLabel(AppLocalization::string("changelog.nav.title"), 15, QFont::DemiBold, AppTheme::ink(),
                       m_changelogPage),
        1);
    layout->addLayout(bar);
    m_changelog = new ChangelogView(m_changelogPage);
    layout->addWidget(m_changelog, 1);
    m_changelogPage->setGeometry(rect());
    m_changelogPage->show();
    m_changelogPage->raise();
    // The page was raised over everything, so a toast still showing has to be lifted above it
    // again.
    m_toast->raise();
    // The page takes the focus before the column is hidden, so keyboard users land on the way back
    // and Qt does not have to pick a successor for a focused widget that disappears.
    back->setFocus();
    if (m_scroll)
        m_scroll->hide();
}

void AppSettingsView::openSponsorSheet()
{
    MacSponsorSheetView::present(this);
}

void AppSettingsView::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the changelog and is used up by that. With no changelog open it goes to the
    // base class like other keys, which lets a parent react to it.
    if (event->key() == Qt::Key_Escape && m_state->isChangelogOpen()) {
        m_state->closeChangelog();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppSettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Neither overlay is managed by a layout: the page is stretched over the new size, and the
    // toast is centred again unless it is hidden or still sliding in.
    if (m_changelogPage)
        m_changelogPage->setGeometry(rect());
    m_toast->place();
}

#include "moc_AppSettingsView.cpp"
