// The network card and the memory and storage card of the monitor's dashboard.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorBars.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "features/organization/systemmonitor/NetworkWaveView.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ContentButton.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/ToolSurfaceCard.h"

namespace MonitorPanels {

namespace {

using namespace DashboardWidgets;

// The layout has no parent yet; it gets its owner when the caller adds it to another layout or
// sets it on a widget. Margins are zero so that nested stacks don't indent their contents.
QVBoxLayout *stack(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The line is a filled background one pixel high, not a frame shape, so it needs
// autoFillBackground for the palette colour to be painted.
QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, withAlpha(primary(), 0.06));
    line->setPalette(palette);
    return line;
}

// Returns a row that the caller must add to a layout, while its labels belong to the given parent
// from the start. The row ends in a stretch, so whatever a caller appends afterwards, such as the
// network card's two buttons, sits at the right edge.
QHBoxLayout *cardHeader(
    const QString &symbolName, const QColor &tint, const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *tile = symbol(symbolName, 18, tint, parent);
    tile->setFixedSize(38, 38);
    tile->setAlignment(Qt::AlignCenter);
    // The alpha runs to 255, so 31 gives a tile of about 12 per cent of the tint.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(AppTheme::rgba(tint, 31)));
    row->addWidget(tile);
    QVBoxLayout *texts = stack(2);
    texts->addWidget(text(title, 13, QFont::DemiBold, AppTheme::ink(), parent));
    texts->addWidget(text(subtitle, 10, QFont::Normal, AppTheme::mutedInk(), parent));
    row->addLayout(texts);
    row->addStretch(1);
    return row;
}

// A figure with a small label above it.
QVBoxLayout *figure(const QString &label, QLabel *value, QWidget *parent)
{
    QVBoxLayout *pair = stack(1);
    // The label must stay the first item: the network card fetches it by index 0 to align it to
    // the right.
    pair->addWidget(text(label, 9, QFont::Normal, AppTheme::mutedInk(), parent));
    pair->addWidget(value);
    return pair;
}

// A button whose label is a spinner or a symbol followed by a text, on a capsule.
QPushButton *spinnerButton(
    bool busy, const QString &symbolName, const QString &title, const QColor &tint, int padding, QWidget *parent)
{
    // When busy the symbol name is left empty, which leaves its place to the spinner added below.
    QPushButton *button = capsuleButton(busy ? QString() : symbolName, title, tint, 0.10, parent);
    button->setFont(ComponentFont::sized(10, QFont::Medium));
    // This edits the capsule's style sheet as text. It depends on capsuleButton() writing exactly
    // "padding: 5px 10px"; with any other wording the replacement finds nothing and the padding
    // argument has no effect.
    button->setStyleSheet(button->styleSheet().replace(
        QStringLiteral("padding: 5px 10px"), QStringLiteral("padding: 5px %1px").arg(padding)));
    if (busy) {
        // The spinner is a child placed by hand, outside any layout, so the button doesn't reserve
        // room for it. The left padding grows by 12 instead: a padding of 9 puts the spinner at x
        // = 2 and turns the rule into 9 on the right and 21 on the left.
        auto *spinner = new ActivitySpinner(tint, 10, button);
        spinner->move(padding / 2 - 2, 6);
        button->setStyleSheet(button->styleSheet().replace(QStringLiteral("padding: 5px %1px").arg(padding),
            QStringLiteral("padding: 5px %1px 5px %2px").arg(padding).arg(padding + 12)));
    }
    // A busy button is disabled, so a second click can't start the same work again.
    button->setEnabled(!busy);
    return button;
}

// A painter on `bar` whose drawing is clipped to the bar's rounded row.
void clipToRoundedRow(QPainter &painter, const QWidget &bar)
{
    // Must run before the bar's fills, since a clip affects only later drawing. The radius of 5 is
    // more than half of the bars' height of 9, so the ends come out fully round.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(bar.rect()), 5, 5);
    painter.setClipPath(clip);
}

// The four memory layers side by side, 2 apart, clipped to a rounded row.
class MemoryLayerBar final : public QWidget
{
public:
    explicit MemoryLayerBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("monitor.memory.bar"));
        setFixedHeight(9);
    }

    void setLayers(const MemoryBreakdown &memory, quint64 total)
    {
        // Samples keep arriving while the screen is shown; equal values return early and cost no
        // repaint.
        if (memory == m_memory && total == m_total)
            return;
        m_memory = memory;
        m_total = total;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        clipToRoundedRow(painter, *this);
        // Widths are computed at paint time from the current width, so a resize needs no extra
        // handling.
        const std::array<double, 4> widths = MonitorBars::memoryLayerWidths(m_memory, m_total, width());
        // The colours follow the order of memoryLayerWidths(): app, wired, compressed, free. The
        // legend in memoryStorageCard() uses the same order and must change with it.
        const QColor colors[] = {blue(), purple(), orange(), withAlpha(green(), 0.6)};
        double x = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            painter.fillRect(QRectF(x, 0, widths[i], height()), colors[i]);
            // Widths of 47, 25, 3 and 25 start at 0, 49, 76 and 81 and end at 106. In a very
            // narrow bar the minimum widths can run past the right edge, where the clip cuts them
            // off.
            x += widths[i] + MonitorBars::segmentGap;
        }
    }

private:
    MemoryBreakdown m_memory;
    quint64 m_total = 0;
};

// The used share of the startup disk and, 2 after it, the free share.
class StorageUsageBar final : public QWidget
{
public:
    explicit StorageUsageBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("monitor.storage.bar"));
        setFixedHeight(9);
    }

    // Expects a ratio between 0 and 1, as storageUsedRatio() returns it; the painting does no
    // clamping of its own.
    void setRatio(double ratio)
    {
        if (ratio == m_ratio)
            return;
        m_ratio = ratio;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        clipToRoundedRow(painter, *this);
        const double w = width();
        // At a width of 200 and a ratio of 0.25 the used part covers 0 to 50 and the free part 52
        // to 202. The free part isn't shortened for the gap; the clip removes the last 2.
        painter.fillRect(QRectF(0, 0, w * m_ratio, height()), purple());
        painter.fillRect(
            QRectF(w * m_ratio + MonitorBars::segmentGap, 0, (1 - m_ratio) * w, height()), withAlpha(primary(), 0.12));
    }

private:
    double m_ratio = 0;
};

// A dot and a label, which the card's update fills in.
QWidget *legendItem(const QColor &color, QList<QLabel *> &labels, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *dot = new QLabel(item);
    dot->setFixedSize(6, 6);
    // A radius of 3 on a 6 by 6 label makes the dot a circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(AppTheme::rgba(color, color.alpha())));
    row->addWidget(dot);
    QLabel *label = text(QString(), 10, QFont::Normal, AppTheme::mutedInk(), item);
    label->setObjectName(QStringLiteral("monitor.legend"));
    row->addWidget(label);
    // The label starts empty and is later found only by its position in this list, so the order of
    // the legendItem() calls decides which value it shows.
    labels.append(label);
    return item;
}

QString legendText(const QString &title, qint64 bytes)
{
    return AppLocalization::format(
        QStringLiteral("common.label-value.format"), {title, MonitorTexts::memoryBytes(bytes)});
}

QLabel *monospaced(const QString &content, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    // The interface font's digits are already of one width.
    return text(content, points, weight, color, parent);
}

} // namespace

// Builds the whole card once, then fills in the figures through updateNetworkCard(). The button
// titles, their busy look and the copy symbol are fixed here from the arguments, so a change in
// any of those needs a new card, while new samples need only the update.
QWidget *networkCard(const SystemResourceSnapshot &snapshot, const MonitorNetworkActions &actions, QWidget *parent,
    NetworkCardParts *parts)
{
    NetworkCardParts built;
    auto *card = new ToolSurfaceCard(blue(), parent);
    card->setObjectName(QStringLiteral("monitor.network"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(12);

    QHBoxLayout *header = cardHeader(QStringLiteral("antenna.radiowaves.left.and.right"), blue(),
        AppLocalization::string(QStringLiteral("monitor.network.title")),
        AppLocalization::string(QStringLiteral("monitor.network.subtitle")), card);
    // Replaces the 12 set by cardHeader() for the entire row, including the gap between tile and
    // titles.
    header->setSpacing(6);
    QPushButton *dns = spinnerButton(actions.isFlushingDNS, QStringLiteral("arrow.clockwise.circle"),
        AppLocalization::string(QStringLiteral("monitor.network.flush-dns")), AppTheme::teal(), 9, card);
    dns->setObjectName(QStringLiteral("monitor.network.dns"));
    // The callback is copied into the lambda because actions is only a reference for the length of
    // this call. It must not be empty, since calling an empty std::function throws. With the card
    // as context, the connection ends when the card is destroyed.
    QObject::connect(dns, &QPushButton::clicked, card, [flush = actions.flushDNS] { flush(); });
    header->addWidget(dns);
    // A running test hides an earlier result: the title is the running text first, then the last
    // result if there is one, and otherwise the idle text.
    const QString testTitle = actions.isRunningSpeedTest
        ? AppLocalization::string(QStringLiteral("monitor.diagnosis.running"))
        : actions.speedTestResult.value_or(AppLocalization::string(QStringLiteral("monitor.diagnosis.idle")));
    QPushButton *test
        = spinnerButton(actions.isRunningSpeedTest, QStringLiteral("speedometer"), testTitle, blue(), 10, card);
    test->setObjectName(QStringLiteral("monitor.network.diagnosis"));
    QObject::connect(test, &QPushButton::clicked, card, [run = actions.runSpeedTest] { run(); });
    header->addWidget(test);
    layout->addLayout(header);

    auto *speeds = new QHBoxLayout;
    speeds->setSpacing(20);
    // The value member is a reference to a pointer inside built, so each tile knows which part it
    // has to fill in. That reference is why the table can be const and still be written through.
    const struct
    {
        QString symbol;
        QColor color;
        QString label;
        QLabel *&value;
        QString name;
    } tiles[] = {{QStringLiteral("arrow.down.circle.fill"), green(),
                     AppLocalization::string(QStringLiteral("monitor.network.download")), built.download,
                     QStringLiteral("monitor.network.download")},
        {QStringLiteral("arrow.up.circle.fill"), cyan(),
            AppLocalization::string(QStringLiteral("monitor.network.upload")), built.upload,
            QStringLiteral("monitor.network.upload")}};
    for (const auto &tile : tiles) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(symbol(tile.symbol, 20, tile.color, card));
        QLabel *value = monospaced(QString(), 13, QFont::Bold, AppTheme::ink(), card);
        value->setObjectName(tile.name);
        // Stores the new label in built.download or built.upload, where updateNetworkCard() later
        // finds it.
        tile.value = value;
        row->addLayout(figure(tile.label, value, card));
        speeds->addLayout(row);
    }
    speeds->addStretch(1);
    layout->addLayout(speeds);

    // Starts without samples; the update at the end of this function supplies both histories.
    built.wave = new NetworkWaveView({}, {}, card);
    layout->addSpacing(2);
    layout->addWidget(built.wave);
    layout->addSpacing(2);
    layout->addWidget(divider(card));

    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    // A button that holds a layout of labels in place of its own text, so the title, symbol and
    // address form one click target. Its style sheet removes the border and padding that would
    // otherwise frame them.
    auto *copy = new ContentButton(card);
    built.copy = copy;
    copy->setObjectName(QStringLiteral("monitor.network.local-ip"));
    copy->setFlat(true);
    copy->setCursor(Qt::PointingHandCursor);
    copy->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    QVBoxLayout *copyLabel = stack(2);
    auto *copyTitle = new QHBoxLayout;
    copyTitle->setSpacing(3);
    copyTitle->addWidget(text(AppLocalization::string(QStringLiteral("monitor.network.local-ip")), 9, QFont::Normal,
        AppTheme::mutedInk(), copy));
    // The copy symbol appears only if an address is known when the card is built; an address that
    // arrives later changes the text but not the symbol.
    if (snapshot.localIP)
        copyTitle->addWidget(symbol(QStringLiteral("doc.on.doc"), 8, blue(), copy));
    copyTitle->addStretch(1);
    copyLabel->addLayout(copyTitle);
    built.address = monospaced(QString(), 10, QFont::DemiBold, AppTheme::ink(), copy);
    copyLabel->addWidget(built.address);
    copy->setLayout(copyLabel);
    // The action gets no argument, so it has to find the address itself.
    QObject::connect(copy, &QPushButton::clicked, card, [run = actions.copyLocalIP] { run(); });
    footer->addWidget(copy);
    footer->addStretch(1);
    built.interface = text(QString(), 10, QFont::DemiBold, AppTheme::ink(), card);
    footer->addLayout(
        figure(AppLocalization::string(QStringLiteral("monitor.network.interface")), built.interface, card));
    footer->addStretch(1);
    QLabel *totals = monospaced(QString(), 10, QFont::DemiBold, AppTheme::ink(), card);
    built.totals = totals;
    totals->setObjectName(QStringLiteral("monitor.network.totals"));
    totals->setAlignment(Qt::AlignRight);
    QVBoxLayout *totalsColumn
        = figure(AppLocalization::string(QStringLiteral("monitor.network.session-total")), totals, card);
    // Relies on figure() putting a QLabel first; the cast is unchecked, so another kind of item
    // there would be undefined behaviour.
    static_cast<QLabel *>(totalsColumn->itemAt(0)->widget())->setAlignment(Qt::AlignRight);
    footer->addLayout(totalsColumn);
    layout->addLayout(footer);
    layout->addStretch(1);
    // Runs after every part has been created, because the update dereferences all of them. Using
    // the same function for the first fill and for later samples keeps the formatting identical.
    updateNetworkCard(built, snapshot);
    // The parts are optional and are plain pointers to widgets owned by the card, so a caller may
    // use them only as long as the card exists.
    if (parts)
        *parts = built;
    return card;
}

// Writes a new sample into an existing card without creating widgets. The parts must come from
// networkCard() and their card must still be alive.
void updateNetworkCard(const NetworkCardParts &parts, const SystemResourceSnapshot &snapshot)
{
    parts.download->setText(MonitorTexts::formatSpeed(snapshot.downloadBytesPerSec));
    parts.upload->setText(MonitorTexts::formatSpeed(snapshot.uploadBytesPerSec));
    parts.wave->setHistory(snapshot.downloadSpeedHistory, snapshot.uploadSpeedHistory);
    // Without an address the pending text takes its place, both on screen and in the accessible
    // name below.
    const QString address
        = snapshot.localIP.value_or(AppLocalization::string(QStringLiteral("monitor.network.local-ip.pending")));
    parts.address->setText(address);
    const QString copyName
        = AppLocalization::string(QStringLiteral("monitor.network.local-ip")) + QLatin1Char(' ') + address;
    // The button has no text of its own, so assistive tools depend on this name. It is set only
    // when it differs, which avoids announcing a name change with each sample.
    if (parts.copy->accessibleName() != copyName)
        parts.copy->setAccessibleName(copyName);
    parts.interface->setText(snapshot.primaryInterface);
    parts.totals->setText(AppLocalization::format(QStringLiteral("monitor.network.session-total.format"),
        {MonitorTexts::fileBytes(qint64(snapshot.totalInBytes)),
            MonitorTexts::fileBytes(qint64(snapshot.totalOutBytes))}));
}

// The volume rows, the eject buttons and the swap colour are fixed when the card is built; only
// the figures, the bars and the legends follow later samples through updateMemoryStorageCard(). A
// different set of volumes therefore needs a new card.
QWidget *memoryStorageCard(const SystemResourceSnapshot &snapshot, const QList<MountedVolumeInfo> &volumes,
    const std::function<void(const MountedVolumeInfo &)> &onEject, QWidget *parent, MemoryStorageCardParts *parts)
{
    MemoryStorageCardParts built;
    auto *card = new ToolSurfaceCard(orange(), parent);
    card->setObjectName(QStringLiteral("monitor.memory-storage"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(0);
    layout->addLayout(cardHeader(QStringLiteral("square.stack.3d.up.fill"), orange(),
        AppLocalization::string(QStringLiteral("monitor.storage-card.title")),
        AppLocalization::string(QStringLiteral("monitor.storage-card.subtitle")), card));
    layout->addSpacing(10);
    // This stretch and the two around the divider share any spare height, so the blocks spread out
    // when the card is taller than its contents.
    layout->addStretch(1);

    QVBoxLayout *memoryBlock = stack(7);
    auto *memoryTitle = new QHBoxLayout;
    memoryTitle->addWidget(text(
        AppLocalization::string(QStringLiteral("monitor.memory.title")), 12, QFont::Medium, AppTheme::ink(), card));
    memoryTitle->addStretch(1);
    QLabel *memoryTotal = monospaced(QString(), 10, QFont::Normal, AppTheme::mutedInk(), card);
    built.memoryTotal = memoryTotal;
    memoryTotal->setObjectName(QStringLiteral("monitor.memory.total"));
    memoryTitle->addWidget(memoryTotal);
    memoryBlock->addLayout(memoryTitle);
    built.memoryBar = new MemoryLayerBar(card);
    memoryBlock->addWidget(built.memoryBar);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(10);
    // Adds the four labels in the order app, wired, compressed, free, which
    // updateMemoryStorageCard() relies on when it fills them by index.
    for (const QColor &color : {blue(), purple(), orange(), green()})
        legend->addWidget(legendItem(color, built.memoryLegend, card));
    legend->addStretch(1);
    memoryBlock->addLayout(legend);
    const MemoryBreakdown &memory = snapshot.memoryBreakdown;
    // The colour of symbol and text and the "warning" property come from this one snapshot. The
    // update rewrites only the text, so crossing the 1 GiB limit shows once the card is built
    // again.
    const QColor swapColor = MonitorBars::isSwapHigh(memory.swapUsedBytes) ? orange() : AppTheme::mutedInk();
    auto *swap = new QHBoxLayout;
    swap->setSpacing(6);
    swap->addWidget(symbol(QStringLiteral("arrow.left.arrow.right.square.fill"), 10, swapColor, card));
    QLabel *swapText = monospaced(QString(), 10, QFont::Normal, swapColor, card);
    built.swap = swapText;
    swapText->setObjectName(QStringLiteral("monitor.memory.swap"));
    swapText->setProperty("warning", MonitorBars::isSwapHigh(memory.swapUsedBytes));
    swap->addWidget(swapText);
    swap->addStretch(1);
    memoryBlock->addSpacing(2);
    memoryBlock->addLayout(swap);
    layout->addLayout(memoryBlock);

    layout->addSpacing(12);
    layout->addStretch(1);
    layout->addWidget(divider(card));
    layout->addSpacing(12);
    layout->addStretch(1);

    QVBoxLayout *storageBlock = stack(7);
    auto *storageTitle = new QHBoxLayout;
    storageTitle->addWidget(text(
        AppLocalization::string(QStringLiteral("monitor.storage.title")), 12, QFont::Medium, AppTheme::ink(), card));
    storageTitle->addStretch(1);
    QLabel *diskTotal = monospaced(QString(), 10, QFont::Normal, AppTheme::mutedInk(), card);
    built.diskTotal = diskTotal;
    diskTotal->setObjectName(QStringLiteral("monitor.storage.total"));
    storageTitle->addWidget(diskTotal);
    storageBlock->addLayout(storageTitle);
    built.storageBar = new StorageUsageBar(card);
    storageBlock->addWidget(built.storageBar);
    auto *storageLegend = new QHBoxLayout;
    // Used goes in first and free second; the update addresses them as entries 0 and 1.
    storageLegend->addWidget(legendItem(purple(), built.storageLegend, card));
    storageLegend->addStretch(1);
    storageLegend->addWidget(legendItem(QColor(142, 142, 147), built.storageLegend, card));
    storageBlock->addLayout(storageLegend);

    // Only external volumes get a row, in the order they were given. With three volumes of which
    // one is external, the heading counts 1; with none, the divider and the heading are left out
    // as well.
    QList<MountedVolumeInfo> external;
    for (const MountedVolumeInfo &volume : volumes) {
        if (volume.isExternal)
            external.append(volume);
    }
    if (!external.isEmpty()) {
        storageBlock->addSpacing(4);
        QWidget *line = divider(card);
        line->setObjectName(QStringLiteral("monitor.volumes.divider"));
        storageBlock->addWidget(line);
        storageBlock->addSpacing(4);
        QVBoxLayout *list = stack(6);
        QLabel *heading = text(
            AppLocalization::format(QStringLiteral("monitor.volumes.heading.format"), {qlonglong(external.size())}), 10,
            QFont::DemiBold, AppTheme::mutedInk(), card);
        heading->setObjectName(QStringLiteral("monitor.volumes.heading"));
        list->addWidget(heading);
        for (const MountedVolumeInfo &volume : external) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(symbol(QStringLiteral("externaldrive.fill"), 11, purple(), card));
            row->addWidget(limitedText(volume.name, 1, 10, QFont::DemiBold, AppTheme::ink(), card));
            row->addStretch(1);
            // A network mount whose server does not answer has no sizes to show.
            row->addWidget(monospaced(volume.isAnswering
                    ? AppLocalization::format(QStringLiteral("monitor.volume.free.format"),
                        {MonitorTexts::fileBytes(volume.availableBytes), MonitorTexts::fileBytes(volume.totalBytes)})
                    : AppLocalization::string(QStringLiteral("monitor.volume.not-answering")),
                10, QFont::Normal, AppTheme::mutedInk(), card));
            if (volume.isEjectable) {
                QPushButton *eject = capsuleButton(QStringLiteral("eject.fill"),
                    AppLocalization::string(QStringLiteral("monitor.volume.eject")), purple(), 0.12, card);
                eject->setObjectName(QStringLiteral("monitor.volume.eject"));
                eject->setFont(ComponentFont::sized(10, QFont::DemiBold));
                // Both the callback and the volume are captured by copy: the loop variable and the
                // external list are gone by the time anyone clicks.
                QObject::connect(eject, &QPushButton::clicked, card, [onEject, volume] { onEject(volume); });
                row->addWidget(eject);
            }
            list->addLayout(row);
        }
        storageBlock->addLayout(list);
    }
    layout->addLayout(storageBlock);
    // Needs all parts in place, like its counterpart in networkCard(), and runs before the parts
    // are handed to the caller.
    updateMemoryStorageCard(built, snapshot);
    if (parts)
        *parts = built;
    return card;
}

// Refreshes the figures in place. The parts must come from memoryStorageCard(), because the bars
// are stored under a general type and cast back here without a check.
void updateMemoryStorageCard(const MemoryStorageCardParts &parts, const SystemResourceSnapshot &snapshot)
{
    const MemoryBreakdown &memory = snapshot.memoryBreakdown;
    parts.memoryTotal->setText(AppLocalization::format(
        QStringLiteral("monitor.memory.total.format"), {MonitorTexts::memoryBytes(qint64(snapshot.memoryTotalBytes))}));
    static_cast<MemoryLayerBar *>(parts.memoryBar)->setLayers(memory, snapshot.memoryTotalBytes);
    // The order matches the legend labels created with the card. The loop below runs over the
    // labels, so the legend must not hold more than these four entries.
    const std::pair<QString, quint64> layers[] = {
        {QStringLiteral("App"), memory.appBytes},
        {AppLocalization::string(QStringLiteral("monitor.memory.wired")), memory.wiredBytes},
        {AppLocalization::string(QStringLiteral("monitor.memory.compressed")), memory.compressedBytes},
        {AppLocalization::string(QStringLiteral("monitor.memory.free")), memory.freeBytes},
    };
    for (qsizetype i = 0; i < parts.memoryLegend.size(); ++i)
        parts.memoryLegend[i]->setText(legendText(layers[i].first, qint64(layers[i].second)));
    parts.swap->setText(AppLocalization::format(QStringLiteral("monitor.memory.swap.format"),
        {MonitorTexts::memoryBytes(qint64(memory.swapUsedBytes)),
            MonitorTexts::memoryBytes(qint64(memory.swapTotalBytes))}));
    parts.diskTotal->setText(AppLocalization::format(
        QStringLiteral("monitor.storage.total.format"), {MonitorTexts::fileBytes(snapshot.diskTotalBytes)}));
    // With 125 used of 500 the bar gets 0.25; a total of 0 doesn't divide by zero, because
    // storageUsedRatio() puts a floor under it.
    static_cast<StorageUsageBar *>(parts.storageBar)
        ->setRatio(MonitorBars::storageUsedRatio(snapshot.diskUsedBytes, snapshot.diskTotalBytes));
    // Indexed directly, so the legend must hold both entries, used before free.
    parts.storageLegend[0]->setText(
        legendText(AppLocalization::string(QStringLiteral("monitor.storage.used")), snapshot.diskUsedBytes));
    parts.storageLegend[1]->setText(
        legendText(AppLocalization::string(QStringLiteral("monitor.storage.free")), snapshot.diskFreeBytes));
}

} // namespace MonitorPanels
