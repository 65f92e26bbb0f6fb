#include "features/organization/systemmonitor/MonitorPanels.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/MiniGaugeRing.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"
#include "platform/format/PercentText.h"

namespace MonitorPanels {

namespace {

using namespace DashboardWidgets;

// The tab's accent: green-teal of the selected tab and the loading card.
QColor selectionColor()
{
    return AppTheme::accent(ToolCategory::organization);
}

// A rounded fill behind its children.
class Backdrop final : public QWidget
{
public:
    Backdrop(const QColor &fill, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        const qreal radius = m_radius < 0 ? height() / 2.0 : m_radius;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

// A capsule of a dot or symbol and a short text.
QWidget *badge(const QString &symbolName, bool dot, const QString &content, const QColor &tint, const QColor &textColor,
    const QColor &fill, QWidget *parent)
{
    auto *capsule = new Backdrop(fill, -1, parent);
    auto *row = new QHBoxLayout(capsule);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(dot ? 5 : 4);
    if (dot) {
        auto *circle = new Backdrop(tint, -1, capsule);
        circle->setFixedSize(7, 7);
        row->addWidget(circle);
    } else {
        row->addWidget(symbol(symbolName, 10, tint, capsule));
    }
    row->addWidget(text(content, 10, QFont::Medium, textColor, capsule));
    return capsule;
}

QVBoxLayout *column(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QPushButton *capsuleButton(
    const QString &symbolName, const QString &title, const QColor &tint, qreal fill, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFont(ComponentFont::sized(11, QFont::Bold));
    if (!symbolName.isEmpty()) {
        button->setIcon(SystemSymbols::tinted(symbolName, 10, tint, button->devicePixelRatioF()));
        button->setIconSize(QSize(10, 10));
    }
    const QColor background = withAlpha(tint, fill);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 11px; "
                       "padding: 5px 10px; } QPushButton:disabled { color: %3; }")
            .arg(tint.name(), AppTheme::rgba(background, background.alpha()), AppTheme::rgba(tint, 140)));
    return button;
}

QWidget *backdrop(const QColor &fill, qreal radius, QWidget *parent)
{
    return new Backdrop(fill, radius, parent);
}

SearchField searchField(const QString &name, const QString &placeholder, int verticalPadding,
    const std::function<void(const QString &)> &onSearch, QWidget *parent)
{
    QWidget *box = backdrop(QColor(0xF2, 0xF2, 0xF7), 8, parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, verticalPadding, 10, verticalPadding);
    row->setSpacing(6);
    row->addWidget(symbol(QStringLiteral("magnifyingglass"), 11, AppTheme::mutedInk(), box));
    auto *field = new QLineEdit(box);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFrame(false);
    field->setFont(ComponentFont::sized(11, QFont::Normal));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QObject::connect(field, &QLineEdit::textChanged, box, [onSearch](const QString &value) { onSearch(value); });
    row->addWidget(field, 1);
    auto *clear = new QPushButton(box);
    clear->setObjectName(name + QStringLiteral(".clear"));
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setIcon(
        SystemSymbols::tinted(QStringLiteral("xmark.circle.fill"), 11, AppTheme::mutedInk(), box->devicePixelRatioF()));
    clear->setIconSize(QSize(11, 11));
    clear->setFixedSize(18, 18);
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    clear->setAccessibleName(AppLocalization::string(QStringLiteral("monitor.search.clear")));
    clear->setToolTip(clear->accessibleName());
    clear->hide();
    QObject::connect(clear, &QPushButton::clicked, box, [onSearch] { onSearch(QString()); });
    row->addWidget(clear);
    return {box, field, clear};
}

QWidget *loadingCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(selectionColor(), parent);
    card->setObjectName(QStringLiteral("monitor.loading"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(12);
    layout->addSpacing(44);
    layout->addWidget(new ActivitySpinner(selectionColor(), 20, card), 0, Qt::AlignHCenter);
    layout->addWidget(
        text(AppLocalization::string(QStringLiteral("monitor.loading")), 13, QFont::Normal, AppTheme::mutedInk(), card),
        0, Qt::AlignHCenter);
    layout->addSpacing(44);
    return card;
}

QWidget *unavailableNotice(QWidget *parent)
{
    QLabel *label = text(AppLocalization::string(QStringLiteral("health.monitor.unavailable")), 13, QFont::Normal,
        AppTheme::mutedInk(), parent);
    label->setObjectName(QStringLiteral("monitor.unavailable"));
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

QWidget *statusBar(const SystemResourceSnapshot &snapshot, const std::optional<SystemHardwareInfo> &hardware,
    bool showsBell, const std::function<void()> &onBell, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(blue(), parent);
    card->setObjectName(QStringLiteral("monitor.status-bar"));
    card->setContentPadding(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    card->contentLayout()->addLayout(row);

    auto *tile = new QLabel(card);
    tile->setFixedSize(44, 44);
    QPixmap tilePixmap(44 * card->devicePixelRatioF(), 44 * card->devicePixelRatioF());
    tilePixmap.setDevicePixelRatio(card->devicePixelRatioF());
    tilePixmap.fill(Qt::transparent);
    {
        QPainter painter(&tilePixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 44, 44);
        gradient.setColorAt(0, withAlpha(blue(), 0.18));
        gradient.setColorAt(1, withAlpha(purple(), 0.12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(0, 0, 44, 44), 12, 12);
        painter.drawPixmap(QPointF(12, 12),
            SystemSymbols::tinted(QStringLiteral("macbook.gen2"), 20, blue(), card->devicePixelRatioF()));
    }
    tile->setPixmap(tilePixmap);
    row->addWidget(tile);

    QVBoxLayout *identity = column(2);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    QLabel *model
        = text(hardware ? hardware->modelName : QStringLiteral("MacBook"), 13, QFont::Bold, AppTheme::ink(), card);
    model->setObjectName(QStringLiteral("monitor.status.model"));
    firstLine->addWidget(model);
    auto *chipCapsule = new Backdrop(withAlpha(blue(), 0.10), -1, card);
    auto *chipLayout = new QHBoxLayout(chipCapsule);
    chipLayout->setContentsMargins(6, 2, 6, 2);
    QLabel *chip = text(
        hardware ? hardware->chipName : QStringLiteral("Apple Silicon"), 10, QFont::DemiBold, blue(), chipCapsule);
    chip->setObjectName(QStringLiteral("monitor.status.chip"));
    chipLayout->addWidget(chip);
    firstLine->addWidget(chipCapsule);
    firstLine->addStretch(1);
    identity->addLayout(firstLine);
    QLabel *system
        = text(hardware ? hardware->osVersion : QStringLiteral("macOS"), 10, QFont::Normal, AppTheme::mutedInk(), card);
    system->setObjectName(QStringLiteral("monitor.status.system"));
    identity->addWidget(system);
    row->addLayout(identity);
    row->addStretch(1);

    const QColor status = ThermalPressure::isNominal(snapshot.thermalLevel) ? green() : orange();
    QWidget *thermal = badge(QString(), true, snapshot.thermalStateText, status, status, withAlpha(status, 0.10), card);
    thermal->setObjectName(QStringLiteral("monitor.status.thermal"));
    thermal->setProperty("statusColor", status);
    row->addWidget(thermal);
    row->addWidget(badge(QStringLiteral("clock.arrow.circlepath"), false, snapshot.uptimeString, AppTheme::mutedInk(),
        AppTheme::ink(), withAlpha(primary(), 0.05), card));

    if (showsBell) {
        auto *bell = new QPushButton(card);
        bell->setObjectName(QStringLiteral("monitor.status.bell"));
        bell->setFlat(true);
        bell->setCursor(Qt::PointingHandCursor);
        bell->setIcon(
            SystemSymbols::tinted(QStringLiteral("bell.badge"), 13, AppTheme::mutedInk(), card->devicePixelRatioF()));
        bell->setIconSize(QSize(13, 13));
        bell->setFixedSize(25, 25);
        bell->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }")
                                .arg(AppTheme::rgba(primary(), 15)));
        const QString help = AppLocalization::string(QStringLiteral("monitor.status.bell.help"));
        bell->setToolTip(help);
        bell->setAccessibleName(help);
        QObject::connect(bell, &QPushButton::clicked, card, [onBell] { onBell(); });
        row->addWidget(bell);
    }
    return card;
}

QList<MonitorGauge> gauges(const SystemResourceSnapshot &snapshot, const std::function<void(int sortBy)> &onSort,
    const std::function<void()> &onJunkClean)
{
    QList<MonitorGauge> list;
    list.append({AppLocalization::string(QStringLiteral("monitor.gauge.cpu.title")),
        MonitorTexts::percent(snapshot.cpuLoadRatio),
        MonitorTexts::cpuSubtitle(snapshot.cpuUserRatio, snapshot.cpuSysRatio), snapshot.cpuLoadRatio, cyan(),
        QStringLiteral("cpu"), AppLocalization::string(QStringLiteral("monitor.gauge.cpu.action")),
        QStringLiteral("list.number"), [onSort] { onSort(1); }});
    list.append({AppLocalization::string(QStringLiteral("monitor.gauge.memory.title")),
        MonitorTexts::percent(snapshot.memoryUsageRatio), MonitorTexts::memorySubtitle(snapshot.memoryUsedBytes),
        snapshot.memoryUsageRatio, orange(), QStringLiteral("memorychip"),
        AppLocalization::string(QStringLiteral("monitor.gauge.memory.action")), QStringLiteral("list.number"),
        [onSort] { onSort(0); }});
    list.append({AppLocalization::string(QStringLiteral("monitor.gauge.disk.title")),
        MonitorTexts::percent(snapshot.diskUsageRatio), MonitorTexts::diskSubtitle(snapshot.diskFreeBytes),
        snapshot.diskUsageRatio, purple(), QStringLiteral("internaldrive"),
        AppLocalization::string(QStringLiteral("monitor.gauge.disk.action")), QStringLiteral("trash.fill"),
        onJunkClean});
    if (const auto &battery = snapshot.battery) {
        list.append({AppLocalization::string(QStringLiteral("monitor.gauge.battery.title")),
            PercentText::withSign(QString::number(battery->capacity), AppLocalization::selectedLocale()),
            MonitorTexts::batteryLine(*battery), battery->capacity / 100.0, green(),
            battery->isACPowered ? QStringLiteral("powerplug.fill") : QStringLiteral("battery.100"),
            MonitorTexts::batteryHealthLine(*battery), QStringLiteral("shield.fill"), {}});
    } else {
        list.append({AppLocalization::string(QStringLiteral("monitor.gauge.power.title")),
            AppLocalization::string(QStringLiteral("monitor.gauge.power.value")),
            AppLocalization::string(QStringLiteral("monitor.gauge.power.subtitle")), 1.0, green(),
            QStringLiteral("powercord.fill"), AppLocalization::string(QStringLiteral("monitor.gauge.power.action")),
            QStringLiteral("checkmark.circle.fill"), {}});
    }
    return list;
}

QWidget *gaugeCard(const MonitorGauge &gauge, QWidget *parent, GaugeCardParts *parts)
{
    auto *card = new ToolSurfaceCard(gauge.color, parent);
    card->setContentPadding(14);
    card->setMinimumHeight(110);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(10);

    auto *ringRow = new QHBoxLayout;
    ringRow->setSpacing(12);
    GaugeCardParts built;
    built.ring = new MiniGaugeRing(gauge.icon, gauge.color, card, 48, 4.5, 15);
    built.ring->setObjectName(QStringLiteral("monitor.gauge.ring"));
    ringRow->addWidget(built.ring);
    QVBoxLayout *texts = column(2);
    texts->addWidget(text(gauge.title, 12, QFont::Medium, AppTheme::mutedInk(), card));
    built.value = text(QString(), 22, QFont::Bold, AppTheme::ink(), card);
    built.value->setObjectName(QStringLiteral("monitor.gauge.value"));
    texts->addWidget(built.value);
    built.subtitle = limitedText(gauge.subtitle, 1, 10, QFont::Normal, AppTheme::mutedInk(), card);
    built.subtitle->setObjectName(QStringLiteral("monitor.gauge.subtitle"));
    texts->addWidget(built.subtitle);
    ringRow->addLayout(texts, 1);
    layout->addLayout(ringRow);
    updateGaugeCard(built, gauge);

    QPushButton *button
        = capsuleButton(gauge.actionIcon.value_or(QString()), gauge.actionTitle, gauge.color, 0.12, card);
    button->setObjectName(QStringLiteral("monitor.gauge.action.") + gauge.icon);
    button->setEnabled(bool(gauge.action));
    if (gauge.action)
        QObject::connect(button, &QPushButton::clicked, card, [action = gauge.action] { action(); });
    layout->addWidget(button);
    if (parts)
        *parts = built;
    return card;
}

void updateGaugeCard(const GaugeCardParts &parts, const MonitorGauge &gauge)
{
    parts.ring->setRatio(gauge.ratio);
    parts.value->setText(gauge.valueText);
    auto *subtitle = static_cast<LineLimitedLabel *>(parts.subtitle);
    if (subtitle->fullText() != gauge.subtitle)
        subtitle->setFullText(gauge.subtitle);
}

QWidget *tabSelector(int selectedTab, qsizetype portCount, const std::function<void(int)> &onSelect, QWidget *parent,
    QPushButton **portsTab)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("monitor.tabs"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const struct
    {
        QString title;
        QString symbol;
    } tabs[] = {{AppLocalization::string(QStringLiteral("monitor.tab.processes")), QStringLiteral("app.dashed")},
        {MonitorTexts::portsTabTitle(portCount), QStringLiteral("network")},
        {AppLocalization::string(QStringLiteral("monitor.tab.hardware")), QStringLiteral("laptopcomputer")}};
    auto *group = new QButtonGroup(bar);
    group->setExclusive(true);
    for (int index = 0; index < 3; ++index) {
        const bool selected = index == selectedTab;
        const QColor content = selected ? QColor(Qt::white) : AppTheme::mutedInk();
        auto *button = new QPushButton(tabs[index].title, bar);
        button->setObjectName(QStringLiteral("monitor.tab.%1").arg(index));
        button->setAccessibleName(tabs[index].title);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::footnote(selected ? QFont::Bold : QFont::Medium));
        button->setIcon(SystemSymbols::tinted(tabs[index].symbol, 12, content, bar->devicePixelRatioF()));
        button->setIconSize(QSize(12, 12));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 15px; "
                           "padding: 8px 14px; }")
                .arg(content.name(), selected ? selectionColor().name() : AppTheme::rgba(primary(), 15)));
        group->addButton(button, index);
        row->addWidget(button);
        if (index == 1 && portsTab)
            *portsTab = button;
    }
    onSegmentChosen(group, bar, [onSelect, selectedTab](int index) {
        if (index != selectedTab)
            onSelect(index);
    });
    row->addStretch(1);
    return bar;
}

void updatePortsTab(QPushButton *portsTab, qsizetype portCount)
{
    const QString title = MonitorTexts::portsTabTitle(portCount);
    if (portsTab->text() == title)
        return;
    portsTab->setText(title);
    portsTab->setAccessibleName(title);
}

QWidget *tabSection(int selectedTab, const std::optional<SystemHardwareInfo> &hardware, QWidget *parent)
{
    const QColor tint = selectedTab == 0 ? orange() : selectedTab == 1 ? AppTheme::teal() : blue();
    auto *card = new ToolSurfaceCard(tint, parent);
    card->setObjectName(QStringLiteral("monitor.section"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);
    if (selectedTab == 0 || selectedTab == 1 || !hardware)
        return card;

    card->setObjectName(QStringLiteral("monitor.section.hardware"));
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbol(QStringLiteral("laptopcomputer"), 18, blue(), card));
    header->addWidget(text(
        AppLocalization::string(QStringLiteral("monitor.hardware.title")), 15, QFont::Bold, AppTheme::ink(), card));
    header->addStretch(1);
    layout->addLayout(header);

    const struct
    {
        QString title;
        QString value;
        QString symbol;
    } items[] = {
        {AppLocalization::string(QStringLiteral("monitor.hardware.model")), hardware->modelName,
            QStringLiteral("macbook")},
        {AppLocalization::string(QStringLiteral("monitor.hardware.chip")), hardware->chipName, QStringLiteral("cpu")},
        {AppLocalization::string(QStringLiteral("monitor.hardware.cores")),
            MonitorTexts::coreCount(hardware->coreCount), QStringLiteral("square.grid.2x2")},
        {AppLocalization::string(QStringLiteral("monitor.hardware.memory")),
            MonitorTexts::memoryGigabytes(hardware->physicalMemoryBytes), QStringLiteral("memorychip")},
        {AppLocalization::string(QStringLiteral("monitor.hardware.system")), hardware->osVersion,
            QStringLiteral("gearshape.2")},
        {AppLocalization::string(QStringLiteral("monitor.hardware.storage")), MonitorTexts::storageKind(*hardware),
            QStringLiteral("internaldrive")},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    int index = 0;
    for (const auto &item : items) {
        auto *tile = new Backdrop(card->palette().color(QPalette::AlternateBase), 8, card);
        tile->setObjectName(QStringLiteral("monitor.hardware.tile"));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        row->addWidget(symbol(item.symbol, 16, AppTheme::mutedInk(), tile));
        QVBoxLayout *pair = column(1);
        pair->addWidget(text(item.title, 10, QFont::Normal, AppTheme::mutedInk(), tile));
        QLabel *value = limitedText(item.value, 1, 13, QFont::DemiBold, AppTheme::ink(), tile);
        value->setObjectName(QStringLiteral("monitor.hardware.value.%1").arg(index));
        pair->addWidget(value);
        row->addLayout(pair, 1);
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(grid);
    return card;
}

QWidget *feedbackCard(const QString &message, const std::function<void()> &onClose, QWidget *parent)
{
    auto *card = new Backdrop(withAlpha(green(), 0.12), 12, parent);
    card->setObjectName(QStringLiteral("monitor.feedback"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(symbol(QStringLiteral("checkmark.circle.fill"), 14, green(), card));
    QLabel *label = text(message, 12, QFont::Normal, AppTheme::ink(), card);
    label->setObjectName(QStringLiteral("monitor.feedback.text"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    auto *close = new QPushButton(card);
    close->setObjectName(QStringLiteral("monitor.feedback.close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 10, AppTheme::mutedInk(), card->devicePixelRatioF()));
    close->setIconSize(QSize(10, 10));
    close->setAccessibleName(AppLocalization::string(QStringLiteral("common.close")));
    QObject::connect(close, &QPushButton::clicked, card, [onClose] { onClose(); });
    row->addWidget(close);
    return card;
}

} // namespace MonitorPanels
