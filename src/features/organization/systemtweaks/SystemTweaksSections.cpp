#include "features/organization/systemtweaks/SystemTweaksSections.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemtweaks/MacSystemTweaksService.h"
#include "features/organization/systemtweaks/SystemTweaksText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToggleSwitch.h"

namespace SystemTweaksSections {

namespace {

using Setting = DesktopTweaks::Setting;

const QColor sectionAccent = AppTheme::accent(ToolCategory::organization);
const QColor sectionOrange = SystemColors::orange();
const QColor sectionGreen = SystemColors::green();
const QColor sectionBlue = SystemColors::blue();
const QColor red = SystemColors::red();
const QColor tertiaryFill(118, 118, 128, 31);
const QColor tertiaryGrouped(0xf2, 0xf2, 0xf7);

QLabel *sectionText(
    const QString &value, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent, bool wrap = false)
{
    QLabel *label = lineLabel(value, points, weight, color, parent);
    label->setWordWrap(wrap);
    return label;
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    return tintedSymbolLabel(name, size, color, parent);
}

QString rgba(const QColor &color)
{
    return AppTheme::rgba(color, color.alpha());
}

// A rounded card of one colour; its layout is made by the caller.
QFrame *card(const QString &name, const QColor &fill, int radius, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }").arg(name, rgba(fill)).arg(radius));
    return frame;
}

QPushButton *chip(const QString &label, const QString &name, qreal points, QFont::Weight weight, const QColor &ink,
    int padX, int padY, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(points, weight));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: %1; background: %2; border: none; border-radius: 6px; padding: %3px %4px; }"
        "QPushButton:disabled { color: rgba(60,60,67,90); }")
                              .arg(rgba(ink), rgba(tertiaryGrouped))
                              .arg(padY)
                              .arg(padX));
    return button;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(60,60,67,40);"));
    return line;
}

QVBoxLayout *column(QWidget *host, int spacing, const QMargins &margins = {})
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QWidget *iconStrip(const QStringList &icons, int spacing, const QColor &fill, QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("menubarStrip"));
    strip->setStyleSheet(QStringLiteral("QFrame#menubarStrip { background: %1; border-radius: 6px; }").arg(rgba(fill)));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(spacing);
    for (const QString &icon : icons)
        row->addWidget(symbol(icon, 12, AppTheme::ink(), strip));
    return strip;
}

// The ring of keep-awake mode: a grey track, a full orange circle while on, from the top.
class CaffeineRing final : public QWidget
{
public:
    CaffeineRing(bool active, QWidget *parent)
        : QWidget(parent)
        , m_active(active)
    {
        setFixedSize(76, 76);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.setPen(QPen(tertiaryFill, 6));
        painter.drawEllipse(circle);
        if (m_active) {
            painter.setPen(QPen(sectionOrange, 6, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(circle, 90 * 16, -360 * 16);
        }
        const QString glyph = m_active ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer");
        painter.drawPixmap(QRect(25, 25, 26, 26),
            SystemSymbols::tinted(glyph, 26, m_active ? sectionOrange : AppTheme::mutedInk(), devicePixelRatioF()));
    }

private:
    bool m_active;
};

// A picker of exclusive segments showing `current` (none when it is not among them).
QWidget *segments(const QString &name, const QList<std::pair<QString, QString>> &choices, const QString &current,
    int width, std::function<void(const QString &)> chosen, QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setObjectName(name);
    picker->setFixedWidth(width);
    picker->setStyleSheet(
        QStringLiteral("QWidget#%1 { background: rgba(118,118,128,31); border-radius: 8px; }"
                       "QPushButton { border: none; border-radius: 6px; padding: 4px 8px; background: transparent; }"
                       "QPushButton:checked { background: white; font-weight: 600; }")
            .arg(name));
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    auto *group = new QButtonGroup(picker);
    group->setExclusive(true);
    for (int i = 0; i < choices.size(); ++i) {
        auto *segment = new QPushButton(AppLocalization::string(choices[i].first), picker);
        segment->setObjectName(name + QLatin1Char('-') + choices[i].second);
        segment->setCheckable(true);
        group->addButton(segment, i);
        row->addWidget(segment);
    }
    if (QAbstractButton *shown = group->button(int(std::find_if(choices.cbegin(), choices.cend(), [&](const auto &c) {
            return c.second == current;
        }) - choices.cbegin())))
        shown->setChecked(true);
    // The picker shows the service's value: a choice asks for it and waits for the answer.
    onSegmentChosen(group, picker, [choices, current, chosen](int id) {
        if (choices[id].second != current)
            chosen(choices[id].second);
    });
    return picker;
}

QString unavailableNote(const QString &subtitle)
{
    return subtitle + QLatin1Char(' ') + AppLocalization::string("system-tweaks.unavailable-desktop");
}

} // namespace

QWidget *sectionHeader(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *header = new QWidget(parent);
    QVBoxLayout *lines = column(header, 2);
    lines->addWidget(sectionText(title, 15, QFont::Bold, AppTheme::ink(), header));
    lines->addWidget(sectionText(subtitle, 12, QFont::Normal, AppTheme::mutedInk(), header, true));
    return header;
}

QWidget *tweakRow(const QString &title, const QString &subtitle, bool isOn, const QString &icon, bool available,
    std::function<void()> onToggle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tweakRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(
        symbol(icon, 18, isOn && available ? sectionAccent : AppTheme::mutedInk(), row), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(sectionText(title, 13, QFont::DemiBold, AppTheme::ink(), row));
    QLabel *sub = sectionText(
        available ? subtitle : unavailableNote(subtitle), 11, QFont::Normal, AppTheme::mutedInk(), row, true);
    sub->setObjectName(QStringLiteral("tweakRowSubtitle"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto *toggle = new ToggleSwitch(sectionAccent, row);
    toggle->setObjectName(QStringLiteral("tweakRowSwitch"));
    toggle->setAccessibleName(title);
    toggle->setChecked(isOn);
    toggle->setEnabled(available);
    row->setEnabled(available);
    QObject::connect(toggle, &QAbstractButton::clicked, row, [toggle, isOn, onToggle] {
        // The switch keeps showing the service's value until the service publishes a new one.
        toggle->setChecked(isOn);
        onToggle();
    });
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

QWidget *menuBarAndNotchSection(MacSystemTweaksService &service, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("menubarSection"));
    QVBoxLayout *stack = column(section, 14);
    stack->addWidget(sectionHeader(AppLocalization::string("system-tweaks.menubar-title"),
        AppLocalization::string("system-tweaks.menubar-subtitle"), section));

    const bool compact = service.isMenuBarCompact();
    const bool available = service.isAvailable(Setting::menuBarSpacing);
    QFrame *compactCard = card(QStringLiteral("menubarCompactCard"), AppTheme::card(), 12, section);
    QVBoxLayout *inner = column(compactCard, 12, QMargins(16, 16, 16, 16));
    auto *top = new QHBoxLayout;
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(sectionText(AppLocalization::string("system-tweaks.menubar-compact-card-title"), 14,
        QFont::Bold, AppTheme::ink(), compactCard));
    if (compact) {
        QLabel *badge = sectionText(
            AppLocalization::string("system-tweaks.menubar-compact-badge"), 10, QFont::Bold, Qt::white, compactCard);
        badge->setObjectName(QStringLiteral("menubarCompactBadge"));
        badge->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 2px 6px; color: white; }")
                .arg(rgba(sectionGreen)));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch();
    words->addLayout(titleRow);
    const QString description = AppLocalization::string("system-tweaks.menubar-compact-desc");
    QLabel *descriptionLabel = sectionText(available ? description : unavailableNote(description), 12, QFont::Normal,
        AppTheme::mutedInk(), compactCard, true);
    descriptionLabel->setObjectName(QStringLiteral("menubarCompactDescription"));
    words->addWidget(descriptionLabel);
    top->addLayout(words, 1);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (compact) {
        QPushButton *reset = chip(AppLocalization::string("system-tweaks.reset-default"),
            QStringLiteral("menubarResetChip"), 11, QFont::Medium, AppTheme::mutedInk(), 10, 6, compactCard);
        QObject::connect(reset, &QPushButton::clicked, &service, [&service] { service.resetMenuBarSpacing(); });
        actions->addWidget(reset);
    }
    auto *button = new QPushButton(compactCard);
    button->setObjectName(QStringLiteral("menubarCompactButton"));
    button->setCursor(Qt::PointingHandCursor);
    auto *buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(14, 7, 14, 7);
    buttonRow->setSpacing(6);
    if (service.isExecutingAction()) {
        auto *spinner = new ActivitySpinner(compact ? AppTheme::ink() : QColor(Qt::white), 14, button);
        spinner->setObjectName(QStringLiteral("menubarCompactSpinner"));
        buttonRow->addWidget(spinner);
    }
    QLabel *buttonText = sectionText(AppLocalization::string(compact ? "system-tweaks.menubar-action-restore"
                                                                     : "system-tweaks.menubar-action-compact"),
        12, QFont::DemiBold, compact ? AppTheme::ink() : QColor(Qt::white), button);
    buttonText->setObjectName(QStringLiteral("menubarCompactButtonText"));
    buttonText->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttonRow->addWidget(buttonText);
    button->setAccessibleName(buttonText->text());
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 7px; }")
                              .arg(rgba(compact ? tertiaryFill : sectionAccent)));
    button->setMinimumSize(buttonRow->sizeHint());
    button->setEnabled(available && !service.isExecutingAction());
    QObject::connect(button, &QPushButton::clicked, &service, [&service] { service.toggleMenuBarCompact(); });
    actions->addWidget(button);
    top->addLayout(actions);
    inner->addLayout(top);
    inner->addWidget(divider(compactCard));
    auto *demo = new QHBoxLayout;
    demo->setSpacing(16);
    const auto strip
        = [&](const char *label, const QStringList &icons, int spacing, const QColor &fill, const QString &name) {
              auto *box = new QVBoxLayout;
              box->setSpacing(4);
              box->addWidget(
                  sectionText(AppLocalization::string(label), 11, QFont::Medium, AppTheme::mutedInk(), compactCard));
              QWidget *icons_ = iconStrip(icons, spacing, fill, compactCard);
              icons_->setObjectName(name);
              box->addWidget(icons_);
              demo->addLayout(box);
          };
    const QStringList four {QStringLiteral("wifi"), QStringLiteral("battery.100"), QStringLiteral("magnifyingglass"),
        QStringLiteral("switch.2")};
    strip("system-tweaks.menubar-demo-default", four, 16, tertiaryGrouped, QStringLiteral("menubarStripBefore"));
    demo->addWidget(symbol(QStringLiteral("arrow.right"), 11, AppTheme::mutedInk(), compactCard));
    strip("system-tweaks.menubar-demo-compact",
        four + QStringList {QStringLiteral("moon.fill"), QStringLiteral("speaker.wave.2.fill")}, 7,
        QColor(52, 199, 89, 31), QStringLiteral("menubarStripAfter"));
    demo->addStretch();
    inner->addLayout(demo);
    stack->addWidget(compactCard);

    QFrame *control = card(QStringLiteral("controlCenterCard"), AppTheme::card(), 12, section);
    QVBoxLayout *controlColumn = column(control, 10, QMargins(16, 16, 16, 16));
    auto *controlRow = new QHBoxLayout;
    controlRow->addWidget(symbol(QStringLiteral("switch.2"), 16, sectionBlue, control));
    controlRow->addWidget(sectionText(
        AppLocalization::string("system-tweaks.control-center-title"), 13, QFont::Bold, AppTheme::ink(), control));
    controlRow->addStretch();
    auto *link = new QPushButton(
        SystemSymbols::tinted(QStringLiteral("arrow.up.right.square"), 12, sectionBlue, control->devicePixelRatioF()),
        AppLocalization::string("system-tweaks.control-center-action"), control);
    link->setObjectName(QStringLiteral("controlCenterLink"));
    link->setLayoutDirection(Qt::RightToLeft);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(ComponentFont::sized(12, QFont::Medium));
    link->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(rgba(sectionBlue)));
    QObject::connect(link, &QPushButton::clicked, &service, [&service] { service.openControlCenterSettings(); });
    controlRow->addWidget(link);
    controlColumn->addLayout(controlRow);
    controlColumn->addWidget(sectionText(AppLocalization::string("system-tweaks.control-center-desc"), 12,
        QFont::Normal, AppTheme::mutedInk(), control, true));
    stack->addWidget(control);

    QFrame *notch = card(QStringLiteral("notchGuideCard"), QColor(255, 149, 0, 20), 10, section);
    QVBoxLayout *notchColumn = column(notch, 8, QMargins(14, 14, 14, 14));
    auto *notchRow = new QHBoxLayout;
    notchRow->setSpacing(6);
    notchRow->addWidget(symbol(QStringLiteral("info.circle.fill"), 14, sectionOrange, notch));
    notchRow->addWidget(sectionText(
        AppLocalization::string("system-tweaks.notch-guide-title"), 13, QFont::Bold, AppTheme::ink(), notch));
    notchRow->addStretch();
    notchColumn->addLayout(notchRow);
    notchColumn->addWidget(sectionText(AppLocalization::string("system-tweaks.notch-guide-desc"), 12, QFont::Normal,
        AppTheme::mutedInk(), notch, true));
    stack->addWidget(notch);
    return section;
}

QWidget *caffeineSection(MacSystemTweaksService &service, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("caffeineSection"));
    QVBoxLayout *stack = column(section, 14);
    stack->addWidget(sectionHeader(AppLocalization::string("system-tweaks.caffeine-title"),
        AppLocalization::string("system-tweaks.caffeine-subtitle"), section));
    const bool active = service.isCaffeineActive();
    const CaffeineDuration selected = service.caffeineSelectedDuration();

    QFrame *status = card(QStringLiteral("caffeineStatusCard"), AppTheme::card(), 12, section);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(16, 16, 16, 16);
    statusRow->setSpacing(20);
    auto *ring = new CaffeineRing(active, status);
    ring->setObjectName(QStringLiteral("caffeineRing"));
    ring->setProperty("active", active);
    statusRow->addWidget(ring);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    QLabel *title = sectionText(AppLocalization::string(active ? "system-tweaks.caffeine-active-status"
                                                               : "system-tweaks.caffeine-inactive-status"),
        16, QFont::Bold, active ? sectionOrange : AppTheme::ink(), status);
    title->setObjectName(QStringLiteral("caffeineStatusTitle"));
    lines->addWidget(title);
    QLabel *description = nullptr;
    if (!active) {
        description = sectionText(AppLocalization::string("system-tweaks.caffeine-inactive-desc"), 12, QFont::Normal,
            AppTheme::mutedInk(), status, true);
    } else if (selected == CaffeineDuration::indefinite) {
        description = sectionText(AppLocalization::string("system-tweaks.caffeine-indefinite-desc"), 12, QFont::Normal,
            AppTheme::mutedInk(), status, true);
    } else {
        description = sectionText(AppLocalization::format(QStringLiteral("system-tweaks.caffeine-remaining-prefix"),
                                      {formattedSeconds(service.caffeineRemainingSeconds())}),
            14, QFont::DemiBold, AppTheme::ink(), status);
        QFont mono = description->font();
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        description->setFont(mono);
    }
    description->setObjectName(QStringLiteral("caffeineDescription"));
    lines->addWidget(description);
    statusRow->addLayout(lines, 1);
    if (active) {
        auto *stop = new QPushButton(AppLocalization::string("system-tweaks.caffeine-stop"), status);
        stop->setObjectName(QStringLiteral("caffeineStop"));
        stop->setCursor(Qt::PointingHandCursor);
        stop->setFont(ComponentFont::sized(13, QFont::Bold));
        stop->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 8px; padding: 8px 16px; }")
                                .arg(rgba(red)));
        QObject::connect(stop, &QPushButton::clicked, &service, [&service] { service.stopCaffeine(); });
        statusRow->addWidget(stop);
    }
    stack->addWidget(status);

    auto *durations = new QWidget(section);
    QVBoxLayout *durationColumn = column(durations, 8);
    durationColumn->addWidget(sectionText(AppLocalization::string("system-tweaks.caffeine-duration-title"), 12,
        QFont::DemiBold, AppTheme::mutedInk(), durations));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (CaffeineDuration duration : CaffeineDurations::allCases()) {
        const bool highlighted = active && selected == duration;
        auto *button = new QPushButton(durations);
        button->setObjectName(QStringLiteral("caffeineDuration-%1").arg(CaffeineDurations::rawValue(duration)));
        button->setProperty("highlighted", highlighted);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(CaffeineDurations::localizedTitle(duration));
        const QColor ink = highlighted ? QColor(Qt::white) : AppTheme::ink();
        auto *face = column(button, 4, QMargins(4, 10, 4, 10));
        face->addWidget(symbol(QStringLiteral("timer"), 14, ink, button), 0, Qt::AlignHCenter);
        QLabel *label = sectionText(CaffeineDurations::localizedTitle(duration), 12, QFont::DemiBold, ink, button);
        label->setAlignment(Qt::AlignCenter);
        face->addWidget(label);
        for (QWidget *child : button->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setMinimumHeight(face->sizeHint().height());
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                                  .arg(rgba(highlighted ? sectionOrange : AppTheme::card())));
        QObject::connect(
            button, &QPushButton::clicked, &service, [&service, duration] { service.startCaffeine(duration); });
        buttons->addWidget(button, 1);
    }
    durationColumn->addLayout(buttons);
    stack->addWidget(durations);

    auto *tip = new QHBoxLayout;
    tip->setContentsMargins(4, 0, 4, 0);
    tip->setSpacing(8);
    tip->addWidget(symbol(QStringLiteral("battery.75percent"), 13, AppTheme::mutedInk(), section), 0, Qt::AlignTop);
    tip->addWidget(sectionText(AppLocalization::string("system-tweaks.caffeine-tip"), 11, QFont::Normal,
                       AppTheme::mutedInk(), section, true),
        1);
    stack->addLayout(tip);
    return section;
}

QWidget *finderTweaksSection(MacSystemTweaksService &service, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("finderSection"));
    QVBoxLayout *stack = column(section, 14);
    stack->addWidget(sectionHeader(AppLocalization::string("system-tweaks.finder-title"),
        AppLocalization::string("system-tweaks.finder-subtitle"), section));
    QFrame *switches = card(QStringLiteral("finderSwitchCard"), AppTheme::card(), 12, section);
    QVBoxLayout *rows = column(switches, 10, QMargins(16, 16, 16, 16));
    const FinderTweaks &state = service.finderState();
    struct Row
    {
        const char *title;
        const char *subtitle;
        const char *icon;
        bool on;
        Setting setting;
        void (MacSystemTweaksService::*toggle)();
    };
    const QList<Row> table {
        {"system-tweaks.finder-hidden-title", "system-tweaks.finder-hidden-sub", "eye.fill", state.showHiddenFiles,
            Setting::hiddenFiles, &MacSystemTweaksService::toggleHiddenFiles},
        {"system-tweaks.finder-ext-title", "system-tweaks.finder-ext-sub", "doc.plaintext.fill",
            state.showFileExtensions, Setting::fileExtensions, &MacSystemTweaksService::toggleShowExtensions},
        {"system-tweaks.finder-path-title", "system-tweaks.finder-path-sub", "folder.badge.gearshape",
            state.showPathInTitle, Setting::fullPath, &MacSystemTweaksService::togglePathInTitle},
        {"system-tweaks.finder-folders-top-title", "system-tweaks.finder-folders-top-sub",
            "arrow.up.and.down.text.horizontal", state.foldersOnTop, Setting::foldersFirst,
            &MacSystemTweaksService::toggleFoldersOnTop},
    };
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Row &row = table[i];
        if (i > 0)
            rows->addWidget(divider(switches));
        QWidget *widget = tweakRow(
            AppLocalization::string(row.title), AppLocalization::string(row.subtitle), row.on, QLatin1String(row.icon),
            service.isAvailable(row.setting), [&service, toggle = row.toggle] { std::invoke(toggle, service); },
            switches);
        widget->setProperty("setting", int(row.setting));
        rows->addWidget(widget);
    }
    stack->addWidget(switches);

    auto *bar = new QHBoxLayout;
    bar->addWidget(sectionText(AppLocalization::string("system-tweaks.finder-restart-warning"), 11, QFont::Normal,
                       AppTheme::mutedInk(), section, true),
        1);
    QPushButton *reset = chip(AppLocalization::string("system-tweaks.reset-default"), QStringLiteral("finderReset"), 11,
        QFont::Medium, AppTheme::mutedInk(), 10, 6, section);
    QObject::connect(reset, &QPushButton::clicked, &service, [&service] { service.resetFinderDefaults(); });
    bar->addWidget(reset);
    QPushButton *restart = chip(AppLocalization::string("system-tweaks.finder-restart-action"),
        QStringLiteral("finderRestart"), 12, QFont::DemiBold, sectionAccent, 12, 6, section);
    QObject::connect(restart, &QPushButton::clicked, &service, [&service] { service.restartFinder(); });
    bar->addWidget(restart);
    stack->addLayout(bar);
    return section;
}

QList<std::pair<QString, QString>> shortcutBadges(DesktopTweaks::Desktop desktop)
{
    const QStringList labels {QStringLiteral("system-tweaks.shortcut-fullscreen"),
        QStringLiteral("system-tweaks.shortcut-area"), QStringLiteral("system-tweaks.shortcut-window"),
        QStringLiteral("system-tweaks.shortcut-toolbar")};
    QStringList keys;
    if (desktop == DesktopTweaks::Desktop::gnome)
        keys = {QStringLiteral("Shift + Print"), QString(), QStringLiteral("Alt + Print"), QStringLiteral("Print")};
    else if (desktop == DesktopTweaks::Desktop::plasma)
        keys = {QStringLiteral("Shift + Print"), QStringLiteral("Meta + Shift + Print"), QStringLiteral("Meta + Print"),
            QStringLiteral("Print")};
    else
        keys = {QString(), QString(), QString(), QString()};
    QList<std::pair<QString, QString>> badges;
    for (int i = 0; i < 4; ++i)
        badges << std::pair(keys[i], labels[i]);
    return badges;
}

QWidget *screenshotTweaksSection(MacSystemTweaksService &service, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("screenshotSection"));
    QVBoxLayout *stack = column(section, 14);
    stack->addWidget(sectionHeader(AppLocalization::string("system-tweaks.screenshot-title"),
        AppLocalization::string("system-tweaks.screenshot-subtitle"), section));
    const ScreenshotTweaks &state = service.screenshotState();
    QFrame *settings = card(QStringLiteral("screenshotCard"), AppTheme::card(), 12, section);
    QVBoxLayout *rows = column(settings, 12, QMargins(16, 16, 16, 16));
    QWidget *shadow = tweakRow(
        AppLocalization::string("system-tweaks.screenshot-shadow-title"),
        AppLocalization::string("system-tweaks.screenshot-shadow-sub"), state.disableShadow, QStringLiteral("shadow"),
        service.isAvailable(Setting::screenshotShadow), [&service] { service.toggleScreenshotShadow(); }, settings);
    shadow->setProperty("setting", int(Setting::screenshotShadow));
    rows->addWidget(shadow);
    const auto pickerRow = [&](const char *title, const char *subtitle, Setting setting, QWidget *picker) {
        rows->addWidget(divider(settings));
        auto *line = new QHBoxLayout;
        auto *words = new QVBoxLayout;
        words->setSpacing(3);
        words->addWidget(sectionText(AppLocalization::string(title), 13, QFont::DemiBold, AppTheme::ink(), settings));
        const bool available = service.isAvailable(setting);
        words->addWidget(sectionText(
            available ? AppLocalization::string(subtitle) : unavailableNote(AppLocalization::string(subtitle)), 11,
            QFont::Normal, AppTheme::mutedInk(), settings, true));
        line->addLayout(words, 1);
        picker->setEnabled(available);
        line->addWidget(picker);
        rows->addLayout(line);
    };
    pickerRow("system-tweaks.screenshot-format-title", "system-tweaks.screenshot-format-sub", Setting::screenshotFormat,
        segments(
            QStringLiteral("screenshotFormat"),
            {{QStringLiteral("system-tweaks.screenshot-format-png"), QStringLiteral("png")},
                {QStringLiteral("system-tweaks.screenshot-format-jpg"), QStringLiteral("jpg")}},
            state.format, 180, [&service](const QString &value) { service.setScreenshotFormat(value); }, settings));
    pickerRow("system-tweaks.screenshot-location-title", "system-tweaks.screenshot-location-sub",
        Setting::screenshotFolder,
        segments(
            QStringLiteral("screenshotLocation"),
            {{QStringLiteral("system-tweaks.screenshot-loc-desktop"), QStringLiteral("desktop")},
                {QStringLiteral("system-tweaks.screenshot-loc-downloads"), QStringLiteral("downloads")},
                {QStringLiteral("system-tweaks.screenshot-loc-pictures"), QStringLiteral("pictures")}},
            state.location, 260, [&service](const QString &value) { service.setScreenshotLocation(value); }, settings));
    stack->addWidget(settings);

    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch();
    QPushButton *reset = chip(AppLocalization::string("system-tweaks.screenshot-reset-btn"),
        QStringLiteral("screenshotReset"), 11, QFont::Medium, AppTheme::mutedInk(), 10, 5, section);
    QObject::connect(reset, &QPushButton::clicked, &service, [&service] { service.resetScreenshotDefaults(); });
    resetRow->addWidget(reset);
    stack->addLayout(resetRow);

    const QList<std::pair<QString, QString>> badges = shortcutBadges(service.backend().desktop());
    const bool anyKey
        = std::any_of(badges.cbegin(), badges.cend(), [](const auto &badge) { return !badge.first.isEmpty(); });
    if (anyKey) {
        QFrame *panel = card(QStringLiteral("shortcutPanel"), AppTheme::card(), 10, section);
        QVBoxLayout *panelColumn = column(panel, 8, QMargins(14, 14, 14, 14));
        panelColumn->addWidget(sectionText(AppLocalization::string("system-tweaks.screenshot-shortcuts-title"), 12,
            QFont::Bold, AppTheme::ink(), panel));
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        for (const auto &[keys, label] : badges) {
            if (keys.isEmpty())
                continue;
            auto *badge = new QFrame(panel);
            badge->setObjectName(QStringLiteral("shortcutBadge"));
            badge->setStyleSheet(QStringLiteral("QFrame#shortcutBadge { background: %1; border-radius: 6px; }")
                                     .arg(rgba(tertiaryGrouped)));
            QVBoxLayout *face = column(badge, 2, QMargins(8, 4, 8, 4));
            QLabel *keyText = sectionText(keys, 11, QFont::Bold, AppTheme::ink(), badge);
            keyText->setObjectName(QStringLiteral("shortcutKeys"));
            QFont mono = keyText->font();
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            keyText->setFont(mono);
            keyText->setAlignment(Qt::AlignCenter);
            face->addWidget(keyText);
            QLabel *labelText
                = sectionText(AppLocalization::string(label), 10, QFont::Normal, AppTheme::mutedInk(), badge);
            labelText->setAlignment(Qt::AlignCenter);
            face->addWidget(labelText);
            row->addWidget(badge);
        }
        row->addStretch();
        panelColumn->addLayout(row);
        stack->addWidget(panel);
    }
    return section;
}

QWidget *emergencyRescueSection(MacSystemTweaksService &service, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("rescueSection"));
    QVBoxLayout *stack = column(section, 14);
    stack->addWidget(sectionHeader(AppLocalization::string("system-tweaks.rescue-title"),
        AppLocalization::string("system-tweaks.rescue-subtitle"), section));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    struct Card
    {
        const char *name;
        const char *title;
        const char *subtitle;
        const char *icon;
        const char *button;
        void (MacSystemTweaksService::*action)();
    };
    const QList<Card> cards {
        {"dns", "system-tweaks.rescue-dns-title", "system-tweaks.rescue-dns-sub", "network.badge.shield.half.filled",
            "system-tweaks.rescue-dns-btn", &MacSystemTweaksService::flushDNSCache},
        {"audio", "system-tweaks.rescue-audio-title", "system-tweaks.rescue-audio-sub", "speaker.wave.3.fill",
            "system-tweaks.rescue-audio-btn", &MacSystemTweaksService::restartCoreAudio},
        {"dock", "system-tweaks.rescue-dock-title", "system-tweaks.rescue-dock-sub", "dock.rectangle",
            "system-tweaks.rescue-dock-btn", &MacSystemTweaksService::restartDock},
        {"clipboard", "system-tweaks.rescue-clipboard-title", "system-tweaks.rescue-clipboard-sub", "scissors",
            "system-tweaks.rescue-clipboard-btn", &MacSystemTweaksService::clearClipboard},
    };
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const Card &entry = cards[i];
        QFrame *frame = card(QStringLiteral("rescueCard"), AppTheme::card(), 12, section);
        frame->setProperty("rescue", QLatin1String(entry.name));
        frame->setFixedHeight(140);
        frame->setMinimumWidth(10);
        QVBoxLayout *inner = column(frame, 10, QMargins(14, 14, 14, 14));
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(symbol(QLatin1String(entry.icon), 15, sectionAccent, frame));
        head->addWidget(sectionText(AppLocalization::string(entry.title), 13, QFont::Bold, AppTheme::ink(), frame), 1);
        inner->addLayout(head);
        auto *subtitle = new LineLimitedLabel(AppLocalization::string(entry.subtitle), 2, frame);
        subtitle->setObjectName(QStringLiteral("rescueSubtitle"));
        subtitle->setFont(ComponentFont::sized(11));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(AppTheme::mutedInk())));
        subtitle->setMinimumWidth(1);
        inner->addWidget(subtitle);
        inner->addStretch();
        auto *button = new QPushButton(AppLocalization::string(entry.button), frame);
        button->setObjectName(QStringLiteral("rescueButton-") + QLatin1String(entry.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::sized(11, QFont::DemiBold));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 6px; padding: 6px; }"
            "QPushButton:disabled { background: %2; }")
                                  .arg(rgba(sectionAccent), AppTheme::rgba(sectionAccent, 110)));
        button->setEnabled(!service.isExecutingAction());
        QObject::connect(button, &QPushButton::clicked, &service,
            [&service, action = entry.action] { std::invoke(action, service); });
        inner->addWidget(button);
        grid->addWidget(frame, int(i / 2), int(i % 2));
    }
    stack->addLayout(grid);
    return section;
}

} // namespace SystemTweaksSections
