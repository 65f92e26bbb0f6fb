/*
 * Builds the system tweaks screen once, then redraws it from the service's state, which is the
 * source of everything shown except the selected tab. Controls call the service; its changed()
 * signal leads to refresh(), which rewrites the four pills and the feedback banner and recreates
 * the section of the selected tab. Picking a tab takes a shorter path and recreates only the
 * section. The widgets that refresh() and rebuildSection() write to are created in build(), so
 * build() has to come first.
 */
#include "features/organization/systemtweaks/MacSystemTweaksView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemtweaks/MacSystemTweaksService.h"
#include "features/organization/systemtweaks/SystemTweaksSections.h"
#include "features/organization/systemtweaks/SystemTweaksText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

namespace {

using Setting = DesktopTweaks::Setting;

// These colours are evaluated once, at static initialisation, whereas the ink, muted ink and card
// colours are asked for again at each use.
const QColor accent = AppTheme::accent(ToolCategory::organization);
const QColor orange = SystemColors::orange();
const QColor green = SystemColors::green();
const QColor blue = SystemColors::blue();
const QColor purple = SystemColors::purple();

QLabel *text(const QString &value, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    return lineLabel(value, points, weight, color, parent);
}

// Both members point to string literals, which live as long as the program, so plain pointers are
// enough. The title is a localisation key, resolved when the button is made.
struct Tab
{
    const char *title;
    const char *icon;
};

// The position in this array is the tab's index everywhere: it becomes the button's id, the value
// of m_selectedTab and the case in rebuildSection(). The Finder entry is at 2, so it gets the
// button "tweaksTab-2" and case 2. A new entry also needs the loop bound in build() raised and a
// case of its own.
const Tab tabs[] {
    {"system-tweaks.tab-menubar", "menubar.rectangle"},
    {"system-tweaks.tab-caffeine", "cup.and.saucer.fill"},
    {"system-tweaks.tab-finder", "folder.fill"},
    {"system-tweaks.tab-screenshot", "camera.viewfinder"},
    {"system-tweaks.tab-rescue", "cross.case.fill"},
};

} // namespace

MacSystemTweaksView::MacSystemTweaksView(QWidget *parent)
    : MacSystemTweaksView(MacSystemTweaksService::shared(), parent)
{ }

// The service is held by reference and not owned, so it must outlive the view. Construction ends
// with a full refresh, which shows the state the service already has before this view has asked
// for a reading.
MacSystemTweaksView::MacSystemTweaksView(MacSystemTweaksService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    build();
}

// Meant to run once per view: it installs the layouts and connects the signals, and a second call
// would add them again.
void MacSystemTweaksView::build()
{
    setObjectName(QStringLiteral("systemTweaksScreen"));
    setWindowTitle(AppLocalization::string("system-tweaks.title"));
    const ToolScreenCanvas::Content canvas = ToolScreenCanvas::content(this, QMargins(20, 20, 20, 80), 18);
    QWidget *content = canvas.widget;
    QVBoxLayout *column = canvas.column;
    ToolScreenCanvas::fill(this, ToolScreenCanvas::scrollArea(content, this));
    // The hero is handed localisation keys, while the window title and the pill captions are
    // resolved to text right here.
    column->addWidget(
        new ToolScreenHero(QStringLiteral("system-tweaks.title"), QStringLiteral("system-tweaks.subtitle"),
            QStringLiteral("slider.horizontal.3"), ToolCategory::organization, std::nullopt, content));

    auto *overview = new QVBoxLayout;
    overview->setSpacing(8);
    auto *refreshRow = new QHBoxLayout;
    refreshRow->addStretch();
    // Each press starts one more refresh; the service's group generations keep overlapping ones harmless.
    auto *refreshButton = new ToolRefreshButton(
        accent, QStringLiteral("photo.rescan"), [this] { m_service.refreshAllStates(); }, content);
    refreshButton->setObjectName(QStringLiteral("tweaksRefresh"));
    refreshRow->addWidget(refreshButton);
    overview->addLayout(refreshRow);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(12);
    // The slots are fixed, and refresh() writes by the same numbers: 0 keep-awake, 1 menu bar, 2
    // hidden files, 3 screenshot shadow.
    m_pills[0] = overviewPill(
        QStringLiteral("pillCaffeine"), AppLocalization::string("system-tweaks.pill-caffeine"), content, pills);
    m_pills[1] = overviewPill(
        QStringLiteral("pillMenubar"), AppLocalization::string("system-tweaks.pill-menubar"), content, pills);
    m_pills[2] = overviewPill(
        QStringLiteral("pillHiddenFiles"), AppLocalization::string("system-tweaks.pill-hidden-files"), content, pills);
    m_pills[3] = overviewPill(QStringLiteral("pillScreenshotShadow"),
        AppLocalization::string("system-tweaks.pill-screenshot-shadow"), content, pills);
    overview->addLayout(pills);
    column->addLayout(overview);

    m_banner = new QFrame(content);
    m_banner->setObjectName(QStringLiteral("tweaksFeedbackBanner"));
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(14, 9, 14, 9);
    banner->setSpacing(8);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerIcon->setObjectName(QStringLiteral("tweaksFeedbackIcon"));
    banner->addWidget(m_bannerIcon);
    m_bannerText = text(QString(), 12, QFont::Medium, AppTheme::ink(), m_banner);
    m_bannerText->setObjectName(QStringLiteral("tweaksFeedbackText"));
    m_bannerText->setWordWrap(true);
    banner->addWidget(m_bannerText, 1);
    auto *close
        = new QPushButton(SystemSymbols::tinted(QStringLiteral("xmark"), 10, AppTheme::mutedInk(), devicePixelRatioF()),
            QString(), m_banner);
    close->setObjectName(QStringLiteral("tweaksFeedbackClose"));
    close->setAccessibleName(AppLocalization::string("common.close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    // Closing only clears the message in the service. The banner itself disappears when refresh()
    // finds no message, so the view keeps no visibility flag that could disagree with the service.
    connect(close, &QPushButton::clicked, this, [this] { m_service.setActionFeedbackMessage(std::nullopt); });
    banner->addWidget(close);
    column->addWidget(m_banner);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(8);
    m_tabs = new QButtonGroup(this);
    // Exclusivity lets setSelectedTab() check one button and rely on the group to uncheck the
    // previous one.
    m_tabs->setExclusive(true);
    for (int index = 0; index < 5; ++index) {
        auto *button = new QPushButton(
            SystemSymbols::icon(QLatin1String(tabs[index].icon)), AppLocalization::string(tabs[index].title), content);
        button->setObjectName(QStringLiteral("tweaksTab-%1").arg(index));
        button->setCheckable(true);
        button->setChecked(index == m_selectedTab);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { padding: 7px 12px; border: none; border-radius: 8px; background: %1; color: %2; "
            "font-weight: 700; }"
            "QPushButton:checked { background: %3; color: white; }")
                                  .arg(AppTheme::rgba(AppTheme::card(), 255), AppTheme::rgba(AppTheme::ink(), 255),
                                      AppTheme::rgba(accent, 255)));
        m_tabs->addButton(button, index);
        tabRow->addWidget(button);
    }
    tabRow->addStretch();
    // Connected after the loop, so the initial setChecked() calls cannot lead to rebuildSection()
    // while m_sectionLayout is still unset. The comparison makes a press on the current tab do
    // nothing, and it stops a loop if checking a button from setSelectedTab() is reported back
    // here, since the index is stored by then.
    onSegmentChosen(m_tabs, this, [this](int index) {
        if (index != m_selectedTab)
            setSelectedTab(index);
    });
    column->addLayout(tabRow);

    m_sectionLayout = ToolScreenCanvas::addSections(column, 0);
    // With the view as the receiver, Qt drops this connection when the view is destroyed, which
    // matters because the shared service can outlast it.
    connect(&m_service, &MacSystemTweaksService::changed, this, &MacSystemTweaksView::refresh);
    // The completion callback is passed on to the service, which runs it when all three groups are
    // in, so the helper learns when the reading has ended and not merely that it was started.
    ToolAutoRefreshModifier::apply(content, true, true,
        [this](std::function<void()> finished) { m_service.refreshAllStates(std::move(finished)); });
    // Fills the pills, banner and section at once; without it they would stay blank until the
    // first changed().
    refresh();
}

// Reads the settings anew each time the screen appears, because they can be altered outside the
// application. Until the answers arrive, the last known values stay visible.
void MacSystemTweaksView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_service.refreshAllStates();
}

void MacSystemTweaksView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The banner reads its text again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// The index is stored before the button is checked, so the handler connected in build() sees no
// difference and does not call back in. The rebuild is explicit because picking a tab alters
// nothing in the service and so brings no changed().
void MacSystemTweaksView::setSelectedTab(int index)
{
    m_selectedTab = index;
    if (QAbstractButton *button = m_tabs->button(index))
        button->setChecked(true);
    rebuildSection();
}

// Creates one pill and returns pointers to its changing parts. The widgets belong to the frame,
// and the frame to the parent, so a Pill can be copied freely and owns nothing. Dot colour, icon
// and value stay empty until setPill().
MacSystemTweaksView::Pill MacSystemTweaksView::overviewPill(
    const QString &name, const QString &title, QWidget *parent, QLayout *row)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // The selector names this one object because QLabel derives from QFrame: a bare QFrame rule
    // would also give the labels inside the card background and the rounded corners.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                             .arg(name, AppTheme::rgba(AppTheme::card(), 255)));
    auto *line = new QHBoxLayout(frame);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(8);
    Pill pill;
    pill.dot = new QWidget(frame);
    pill.dot->setFixedSize(8, 8);
    line->addWidget(pill.dot);
    pill.icon = new QLabel(frame);
    pill.icon->setFixedSize(12, 12);
    line->addWidget(pill.icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(text(title, 10, QFont::Normal, AppTheme::mutedInk(), frame));
    pill.value = text(QString(), 12, QFont::DemiBold, AppTheme::ink(), frame);
    pill.value->setObjectName(name + QStringLiteral("Value"));
    texts->addWidget(pill.value);
    line->addLayout(texts);
    line->addStretch();
    row->addWidget(frame);
    return pill;
}

void MacSystemTweaksView::setPill(const Pill &pill, const QString &value, const QString &icon, const QColor &color)
{
    pill.value->setText(value);
    // The text keeps its ink colour, so the state's colour is stored as a property from which it
    // can be read back.
    pill.value->setProperty("pillColor", color);
    // A radius of 4 is half of the dot's fixed 8 by 8 size, which makes the square a circle.
    pill.dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(AppTheme::rgba(color, color.alpha())));
    // The pixel ratio is read on each call, so the icon is drawn for the window's current screen
    // at the next refresh.
    pill.icon->setPixmap(SystemSymbols::tinted(icon, 12, color, devicePixelRatioF()));
}

// Pulls the whole state from the service on each call, so it can run at any moment and any number
// of times. As it ends by recreating the section, whatever lives only in that section's widgets,
// such as keyboard focus, does not survive it.
void MacSystemTweaksView::refresh()
{
    const QColor secondary = AppTheme::mutedInk();
    const auto unavailable = [&](Setting setting) { return !m_service.isAvailable(setting); };
    if (m_service.isCaffeineActive()) {
        // An indefinite run has no end to count down to, so the remaining seconds are shown for
        // timed runs alone.
        const QString value = m_service.caffeineSelectedDuration() == CaffeineDuration::indefinite
            ? AppLocalization::string("system-tweaks.caffeine-indefinite")
            : formattedSeconds(m_service.caffeineRemainingSeconds());
        setPill(m_pills[0], value, QStringLiteral("cup.and.saucer.fill"), orange);
    } else {
        setPill(m_pills[0], AppLocalization::string("system-tweaks.pill-inactive"),
            QStringLiteral("cup.and.saucer.fill"), secondary);
    }
    // Availability is tested before the value, here and for the two pills below: the service's
    // flag is a plain bool that starts as false, so an unavailable setting would otherwise be
    // shown as the standard spacing.
    if (unavailable(Setting::menuBarSpacing))
        setPill(m_pills[1], AppLocalization::string("system-tweaks.pill-unavailable"),
            QStringLiteral("menubar.rectangle"), secondary);
    else
        setPill(m_pills[1],
            AppLocalization::string(
                m_service.isMenuBarCompact() ? "system-tweaks.menubar-compact" : "system-tweaks.menubar-standard"),
            QStringLiteral("menubar.rectangle"), m_service.isMenuBarCompact() ? green : secondary);
    const bool hidden = m_service.finderState().showHiddenFiles;
    if (unavailable(Setting::hiddenFiles))
        setPill(m_pills[2], AppLocalization::string("system-tweaks.pill-unavailable"), QStringLiteral("eye.fill"),
            secondary);
    else
        setPill(m_pills[2],
            AppLocalization::string(hidden ? "system-tweaks.status-shown" : "system-tweaks.status-hidden"),
            QStringLiteral("eye.fill"), hidden ? blue : secondary);
    // The flag is negative: true means that screenshots are taken without a shadow, and that is
    // the state given the highlight colour.
    const bool shadowless = m_service.screenshotState().disableShadow;
    if (unavailable(Setting::screenshotShadow))
        setPill(m_pills[3], AppLocalization::string("system-tweaks.pill-unavailable"),
            QStringLiteral("camera.viewfinder"), secondary);
    else
        setPill(m_pills[3],
            AppLocalization::string(
                shadowless ? "system-tweaks.status-shadow-removed" : "system-tweaks.status-shadow-enabled"),
            QStringLiteral("camera.viewfinder"), shadowless ? purple : secondary);

    const std::optional<QString> message = m_service.actionFeedbackMessage();
    m_banner->setVisible(message.has_value());
    m_bannerText->setText(message.value_or(QString()));
    // A failure is told apart from a done change by its symbol and colour.
    const bool failed = m_service.actionFeedbackIsFailure();
    const QColor tone = failed ? orange : green;
    // An alpha of 31 out of 255 is about 12 % opacity, a light tint behind the text. The object
    // name in the selector keeps the tint off the labels inside.
    m_banner->setStyleSheet(QStringLiteral("QFrame#tweaksFeedbackBanner { background: %1; border-radius: 8px; }")
                                .arg(AppTheme::rgba(tone, 31)));
    const QString symbol
        = failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill");
    m_bannerIcon->setPixmap(SystemSymbols::tinted(symbol, 16, tone, devicePixelRatioF()));
    // A pixmap cannot tell which symbol it was drawn from, so the name is kept beside it.
    m_bannerIcon->setProperty("symbol", symbol);
    rebuildSection();
}

// Replaces the current section with a fresh one built from the service's present state, so
// sections need not be updated in place.
void MacSystemTweaksView::rebuildSection()
{
    // A control of the old section may be in its own click: it goes once the event loop runs.
    ToolScreenCanvas::discardSections(m_sectionLayout);
    // The new section becomes a child of the widget this layout belongs to, which then owns it.
    QWidget *host = m_sectionLayout->parentWidget();
    QWidget *section = nullptr;
    switch (m_selectedTab) {
    case 1:
        section = SystemTweaksSections::caffeineSection(m_service, host);
        break;
    case 2:
        section = SystemTweaksSections::finderTweaksSection(m_service, host);
        break;
    case 3:
        section = SystemTweaksSections::screenshotTweaksSection(m_service, host);
        break;
    case 4:
        section = SystemTweaksSections::emergencyRescueSection(m_service, host);
        break;
    // Serves tab 0 and any index without a case, so section is assigned on every path before it is
    // added to the layout.
    default:
        section = SystemTweaksSections::menuBarAndNotchSection(m_service, host);
        break;
    }
    m_sectionLayout->addWidget(section);
}

#include "moc_MacSystemTweaksView.cpp"
