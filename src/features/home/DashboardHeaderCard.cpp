/*
 * Builds the dashboard's header panel: a title row with two buttons, a divider, and below it a
 * loading row that later gives way to the gauges. The constructor creates every widget once, and
 * the setters then change only texts, rings, colours and visibility through stored pointers.
 * setSnapshot() takes each reading and decides when the gauges replace the loading row. Button
 * clicks are passed on through healthCheckToggled, monitorRequested and junkCleanRequested; the
 * toggle's look changes only when setShowHealthCheck() is called.
 */
#include "features/home/DashboardHeaderCard.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/RoundedPanel.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardFormat.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/MiniGaugeRing.h"

namespace W = DashboardWidgets;

namespace {

// The 42-point house badge: teal to blue.
class HouseBadge final : public QWidget
{
public:
    explicit HouseBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(42, 42);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 1, 1);
        // In this mode the gradient's coordinates run from 0 to 1 across the shape being filled,
        // so the colours go from its top left to its bottom right corner.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, AppTheme::teal());
        gradient.setColorAt(1, W::blue());
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        const int glyph = 21;
        // A glyph of 21 in a badge of 42 starts at 10.5; dividing by 2.0 keeps that half, which
        // whole-number division would drop.
        painter.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0),
            SystemSymbols::tinted(QStringLiteral("house.fill"), glyph, Qt::white, devicePixelRatioF()));
    }
};

QWidget *verticalDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedSize(1, 30);
    // A plain QWidget does not fill its background by itself, so without this the palette colour
    // would not appear and the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, W::withAlpha(W::secondary(), 0.4));
    line->setPalette(palette);
    return line;
}

// Builds a button from an icon, a text and, if asked for, a chevron, all in one ink. A caller that
// wants to restyle the button later passes iconOut and textOut to receive the two labels; either
// may be null. The button owns the labels, so these pointers are valid only as long as it is.
CardButton *pillButton(const QString &symbol, const QString &text, const QColor &ink, const QColor &fill,
    const QString &objectName, QWidget *parent, QLabel **iconOut = nullptr, QLabel **textOut = nullptr,
    bool chevron = false)
{
    auto *button = new CardButton(8, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    CardButton::Look look;
    look.fill = fill;
    button->setLook(look);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(11, 6, 11, 6);
    row->setSpacing(5);
    QLabel *icon = W::symbol(symbol, 13, ink, button);
    QLabel *label = W::text(text, 12, QFont::DemiBold, ink, button);
    row->addWidget(icon);
    row->addWidget(label);
    if (chevron)
        row->addWidget(W::symbol(QStringLiteral("chevron.right"), 10, ink, button));
    if (iconOut)
        *iconOut = icon;
    if (textOut)
        *textOut = label;
    return button;
}

} // namespace

DashboardHeaderCard::DashboardHeaderCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.header"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new RoundedPanel(this);
    panel->setFill(MacDashboardSurface::card());
    panel->setOutline(W::withAlpha(W::primary(), 0.06), 1);
    panel->setCornerRadius(16);
    panel->setShadow(QColor(0, 0, 0, 8), 6, QPointF(0, 2));
    outer->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    const QMargins shadow = panel->shadowMargins();
    // The panel's bottom shadow margin is added to the padding, so the 16 points are measured from
    // the drawn card and not from the shadow below it. The margins are read after setShadow(),
    // which they depend on.
    column->setContentsMargins(16, 16, 16, 16 + shadow.bottom());
    column->setSpacing(14);

    // Title row.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new HouseBadge(panel));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *greetingRow = new QHBoxLayout;
    greetingRow->setSpacing(8);
    // The greeting stays empty until refreshGreeting() runs at the end of the constructor.
    m_greeting = W::text(QString(), 18, QFont::Bold, W::primary(), panel);
    m_greeting->setObjectName(QStringLiteral("dashboard.greeting"));
    m_modelChip = W::text(QString(), 11, QFont::Medium, AppTheme::teal(), panel);
    m_modelChip->setObjectName(QStringLiteral("dashboard.model"));
    const QColor chipFill = W::withAlpha(AppTheme::teal(), 0.12);
    m_modelChip->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 8px; padding: 2px 7px; }")
            .arg(chipFill.red())
            .arg(chipFill.green())
            .arg(chipFill.blue())
            .arg(chipFill.alpha()));
    // The chip stays hidden until setHardwareInfo() brings a model name, as an empty label would
    // still show its tinted background.
    m_modelChip->hide();
    greetingRow->addWidget(m_greeting);
    greetingRow->addWidget(m_modelChip);
    greetingRow->addStretch(1);
    m_subtitle
        = W::text(DashboardFormat::hardwareSummarySubtitle(std::nullopt), 11, QFont::Normal, W::secondary(), panel);
    m_subtitle->setObjectName(QStringLiteral("dashboard.subtitle"));
    names->addLayout(greetingRow);
    names->addWidget(m_subtitle);
    // The names take all spare width, which pushes the two buttons to the right edge.
    titleRow->addLayout(names, 1);

    // The toggle starts in the same colours and text that styleHealthToggle() gives its off state,
    // so it needs no styling call here. Its icon and label are kept for that method.
    m_healthToggle = pillButton(QStringLiteral("stethoscope"), AppLocalization::string(QStringLiteral("系统体检")),
        AppTheme::teal(), chipFill, QStringLiteral("dashboard.health-toggle"), panel, &m_healthIcon, &m_healthLabel);
    connect(m_healthToggle, &QPushButton::clicked, this, &DashboardHeaderCard::healthCheckToggled);
    auto *monitor = pillButton(QStringLiteral("gauge.with.dots.needle.bottom.50percent"),
        AppLocalization::string(QStringLiteral("mac.view-full-monitor")), W::primary(),
        W::withAlpha(W::primary(), 0.06), QStringLiteral("dashboard.monitor"), panel, nullptr, nullptr, true);
    connect(monitor, &QPushButton::clicked, this, &DashboardHeaderCard::monitorRequested);
    titleRow->addWidget(m_healthToggle, 0, Qt::AlignVCenter);
    titleRow->addWidget(monitor, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto *divider = new QWidget(panel);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, W::withAlpha(W::primary(), 0.06));
    divider->setPalette(line);
    column->addWidget(divider);

    // Loading row.
    m_loadingRow = new QWidget(panel);
    m_loadingRow->setObjectName(QStringLiteral("dashboard.loading"));
    auto *loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(10);
    loading->addWidget(new ActivitySpinner(W::secondary(), 15, m_loadingRow));
    loading->addWidget(W::text(AppLocalization::string(QStringLiteral("正在同步 Mac 实时硬件与系统资源…")), 12,
        QFont::Normal, W::secondary(), m_loadingRow));
    loading->addStretch(1);
    column->addWidget(m_loadingRow);

    // Gauge row.
    m_gaugeRow = new QWidget(panel);
    m_gaugeRow->setObjectName(QStringLiteral("dashboard.gauges"));
    auto *gauges = new QHBoxLayout(m_gaugeRow);
    gauges->setContentsMargins(0, 0, 0, 0);
    gauges->setSpacing(14);
    // Each gauge() call stores its ring and value label in the member passed to it, which is where
    // setSnapshot() finds them.
    gauges->addWidget(gauge(
        AppLocalization::string(QStringLiteral("CPU 负荷")), QStringLiteral("cpu"), W::cyan(), m_cpu, m_gaugeRow));
    gauges->addWidget(verticalDivider(m_gaugeRow));
    gauges->addWidget(gauge(AppLocalization::string(QStringLiteral("运行内存")), QStringLiteral("memorychip"),
        W::orange(), m_memory, m_gaugeRow));
    gauges->addWidget(verticalDivider(m_gaugeRow));
    // The disk gauge and the cleaning button get a row of their own, so they stand 10 points
    // apart, closer than the 14 between the other items.
    auto *diskAndClean = new QHBoxLayout;
    diskAndClean->setSpacing(10);
    diskAndClean->addWidget(gauge(AppLocalization::string(QStringLiteral("磁盘空间")), QStringLiteral("internaldrive"),
        W::purple(), m_disk, m_gaugeRow));
    // The negative radius makes this button a capsule.
    auto *junk = new CardButton(-1, m_gaugeRow);
    junk->setObjectName(QStringLiteral("dashboard.junk-clean"));
    const QString junkText = AppLocalization::string(QStringLiteral("清理垃圾"));
    junk->setAccessibleName(junkText);
    CardButton::Look junkLook;
    junkLook.fill = W::withAlpha(W::purple(), 0.12);
    junk->setLook(junkLook);
    auto *junkRow = new QHBoxLayout(junk);
    junkRow->setContentsMargins(8, 4, 8, 4);
    junkRow->addWidget(W::text(junkText, 11, QFont::DemiBold, W::purple(), junk));
    connect(junk, &QPushButton::clicked, this, &DashboardHeaderCard::junkCleanRequested);
    diskAndClean->addWidget(junk, 0, Qt::AlignVCenter);
    gauges->addLayout(diskAndClean);
    // The stretch takes up the spare width and moves the speeds to the right edge.
    gauges->addStretch(1);

    auto *speeds = new QVBoxLayout;
    speeds->setSpacing(2);
    // Digits of a fixed-width font are equally wide, so the speeds do not jitter as they change.
    // Only the size is taken from ComponentFont; the family stays the system's.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(ComponentFont::sized(11).pointSizeF());
    mono.setWeight(QFont::DemiBold);
    // The last parameter is a reference to a pointer, so the lambda stores the new label straight
    // in the member that setSnapshot() updates later. It also captures the layout and font by
    // reference, which is fine because it runs only inside this constructor.
    auto speedLine = [&](const QString &symbol, const QColor &color, const QString &name, QLabel *&value) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addStretch(1);
        row->addWidget(W::symbol(symbol, 10, color, m_gaugeRow));
        value = W::text(DashboardFormat::formatSpeed(0), 11, QFont::DemiBold, W::primary(), m_gaugeRow);
        // This replaces the font that W::text() was asked for, so the size and weight that count
        // are those of mono.
        value->setFont(mono);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        speeds->addLayout(row);
    };
    speedLine(QStringLiteral("arrow.down"), W::green(), QStringLiteral("dashboard.live.download"), m_download);
    speedLine(QStringLiteral("arrow.up"), W::cyan(), QStringLiteral("dashboard.live.upload"), m_upload);
    gauges->addLayout(speeds);
    column->addWidget(m_gaugeRow);
    // Hidden until a snapshot is good enough to show; see setSnapshot().
    m_gaugeRow->hide();

    refreshGreeting();
}

// Builds a ring with a title and a value beside it, and fills `parts` with the ring and the value
// label. The returned box owns both, so the caller must place the box and must not delete the
// parts.
QWidget *DashboardHeaderCard::gauge(
    const QString &title, const QString &symbol, const QColor &color, Gauge &parts, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    parts.ring = new MiniGaugeRing(symbol, color, box);
    row->addWidget(parts.ring);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(W::text(title, 10, QFont::Normal, W::secondary(), box));
    // The value starts with the figure for a missing reading, so no made-up number shows before
    // the first update.
    parts.value = W::text(DashboardFormat::unavailableFigure, 13, QFont::Bold, W::primary(), box);
    // The symbol also forms the object name: "cpu" gives "dashboard.live.cpu". Changing an icon
    // therefore changes the name that its label is found by.
    parts.value->setObjectName(QStringLiteral("dashboard.live.") + symbol);
    // The label's text is only the figure, so the title is added as a description to tell
    // assistive tools what it measures.
    parts.value->setAccessibleDescription(title);
    texts->addWidget(parts.value);
    row->addLayout(texts);
    return box;
}

// Runs in the constructor and again with every snapshot, so the greeting follows the time of day
// without a timer of its own.
void DashboardHeaderCard::refreshGreeting(const QTime &now)
{
    m_greeting->setText(DashboardFormat::timeGreeting(now));
}

void DashboardHeaderCard::setHardwareInfo(const std::optional<SystemHardwareInfo> &info)
{
    m_modelChip->setText(info ? info->modelName : QString());
    // The chip is hidden both when there is no info and when the info has an empty model name.
    m_modelChip->setVisible(info && !info->modelName.isEmpty());
    m_subtitle->setText(DashboardFormat::hardwareSummarySubtitle(info));
}

void DashboardHeaderCard::setSnapshot(const SystemResourceSnapshot &snapshot)
{
    refreshGreeting();
    ++m_samples;
    // A reading with nothing missing shows the gauges at once; otherwise they wait until the count
    // reaches 2. A metric that stays unavailable thus cannot keep the loading row up for good.
    // Nothing in this method sets the flag back, so a later incomplete reading leaves the gauges
    // on screen.
    if (snapshot.unavailableMetrics.isEmpty() || m_samples >= 2)
        m_showsGauges = true;
    m_loadingRow->setVisible(!m_showsGauges);
    m_gaugeRow->setVisible(m_showsGauges);
    // While the loading row is up the gauges are left untouched; the next snapshot carries its own
    // values, so nothing has to be saved.
    if (!m_showsGauges)
        return;

    auto show = [](Gauge &parts, bool available, double ratio, const QString &text) {
        // An unavailable metric passes nullopt and not 0, which keeps "no reading" distinct from a
        // real load of zero.
        parts.ring->setRatio(available ? std::optional<double>(ratio) : std::nullopt);
        parts.value->setText(available ? text : DashboardFormat::unavailableFigure);
    };
    const bool cpu = snapshot.isAvailable(SystemResourceSnapshot::cpuMetric);
    const bool memory = snapshot.isAvailable(SystemResourceSnapshot::memoryMetric);
    const bool disk = snapshot.isAvailable(SystemResourceSnapshot::diskMetric);
    show(m_cpu, cpu, snapshot.cpuLoadRatio, DashboardFormat::roundedPercent(snapshot.cpuLoadRatio));
    show(m_memory, memory, snapshot.memoryUsageRatio, DashboardFormat::roundedPercent(snapshot.memoryUsageRatio));
    // The disk figure goes through truncatedPercent() while the other two use roundedPercent(), so
    // equal ratios may show different numbers.
    show(m_disk, disk, snapshot.diskUsageRatio, DashboardFormat::truncatedPercent(snapshot.diskUsageRatio));
    m_download->setText(DashboardFormat::formatSpeed(snapshot.downloadBytesPerSec));
    m_upload->setText(DashboardFormat::formatSpeed(snapshot.uploadBytesPerSec));
}

// Takes over the state that the caller decides on. Calling it again with the same value is
// harmless, since styling just sets the same look once more.
void DashboardHeaderCard::setShowHealthCheck(bool shown)
{
    m_showHealthCheck = shown;
    styleHealthToggle();
}

void DashboardHeaderCard::styleHealthToggle()
{
    const QString text = m_showHealthCheck ? AppLocalization::string(QStringLiteral("收起体检"))
                                           : AppLocalization::string(QStringLiteral("系统体检"));
    const QColor ink = m_showHealthCheck ? QColor(Qt::white) : AppTheme::teal();
    // The look starts from the defaults and changes only the fill, so the toggle has no outline or
    // shadow in either state.
    CardButton::Look look;
    look.fill = m_showHealthCheck ? AppTheme::teal() : W::withAlpha(AppTheme::teal(), 0.12);
    m_healthToggle->setLook(look);
    // The accessible name has to change along with the visible text, or a screen reader would go
    // on announcing the previous action.
    m_healthToggle->setAccessibleName(text);
    m_healthLabel->setText(text);
    W::setTextColor(m_healthLabel, ink);
    // The symbol stays the same and is set again for its ink, which is passed in with it.
    W::setSymbol(m_healthIcon, QStringLiteral("stethoscope"), 13, ink);
}

#include "moc_DashboardHeaderCard.cpp"
