#include "features/menubarhelper/MenuBarMenu.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "features/menubarhelper/MenuBarViewModel.h"
#include "platform/ui/SystemSymbols.h"

namespace MenuBarMenu {

namespace {

QAction *disabledItem(QMenu &menu, const QString &title)
{
    QAction *action = menu.addAction(title);
    action->setEnabled(false);
    return action;
}

template <typename Function> QAction *item(QMenu &menu, const QString &title, Function function)
{
    QAction *action = menu.addAction(title);
    QObject::connect(action, &QAction::triggered, &menu, function);
    return action;
}

// One of a choice: a checkable item, checked when it is the current one, so its tick is a state a
// screen reader reads, not a character of its text.
template <typename Function> QAction *checkedItem(QMenu &menu, const QString &title, bool checked, Function function)
{
    QAction *action = item(menu, title, function);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// A switch: checked while it is on, its text without the tick the tables write in front of the on
// state's text, so the tick is a state a screen reader reads.
template <typename Function> QAction *switchItem(QMenu &menu, const QString &title, bool on, Function function)
{
    QString text = title;
    if (text.startsWith(QChar(0x2713)))
        text = text.mid(1).trimmed();
    return checkedItem(menu, text, on, function);
}

void populateTrash(QMenu &trash, MenuBarViewModel &model)
{
    if (model.trashStatus == SystemStats::TrashScanStatus::permissionDenied) {
        // There is no full-disk-access page here: only the folder is offered.
        item(trash, model.text(QStringLiteral("在访达中打开废纸篓")), [&model] { model.openTrashInFinder(); });
    } else {
        if (model.trashItemCount > 0 || model.trashBytes > 0) {
            QAction *empty
                = item(trash, model.filled(QStringLiteral("立即清空废纸篓（释放 %@）"), {model.trashFormattedSize()}),
                    [&model] { model.requestEmptyTrashConfirmation(); });
            empty->setEnabled(!model.isEmptyingTrash);
        } else {
            disabledItem(trash, model.text(QStringLiteral("废纸篓已为空")));
        }
        item(trash, model.text(QStringLiteral("在访达中打开废纸篓")), [&model] { model.openTrashInFinder(); });
        item(trash, model.text(QStringLiteral("立即重新统计")), [&model] { model.triggerTrashRescan(); });
    }
    trash.addSeparator();
    switchItem(trash,
        model.trashMonitorEnabled
            ? model.filled(QStringLiteral("✓ 超过 %@ 自动提醒清理"), {model.trashThresholdLabel()})
            : model.text(QStringLiteral("开启超限自动提醒清理")),
        model.trashMonitorEnabled, [&model] { model.toggleTrashMonitor(); });
    QMenu *thresholds
        = trash.addMenu(model.filled(QStringLiteral("自动提醒阈值（当前 %@）"), {model.trashThresholdLabel()}));
    for (double value : MenuBarViewModel::trashThresholdOptionsGB()) {
        const bool checked = std::abs(model.trashAlertThresholdGB - value) < 0.01;
        checkedItem(*thresholds, model.thresholdText(value), checked,
            [&model, value] { model.setTrashAlertThresholdGB(value); });
    }
}

} // namespace

void populate(QMenu &menu, MenuBarViewModel &model)
{
    menu.clear();
    // Submenus of the previous fill are children of the menu, not its actions.
    qDeleteAll(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    disabledItem(menu, model.text(QStringLiteral("Tandrel")));
    item(menu, model.text(QStringLiteral("menubar.open-main-window")), [&model] { model.openMainWindow(); });
    menu.addSeparator();
    switchItem(menu,
        model.text(model.isKeepingAwake ? QStringLiteral("✓ 防休眠常亮（运行中，点击关闭）")
                                        : QStringLiteral("开启防休眠常亮 (Caffeine)")),
        model.isKeepingAwake, [&model] { model.toggleKeepAwake(); });
    if (model.localIP)
        item(menu, model.filled(QStringLiteral("复制局域网 IP：%@"), {*model.localIP}),
            [&model] { model.copyLocalIP(); });
    menu.addSeparator();
    for (const QString &line :
        {model.diskLine, model.memoryLine, model.cpuLine, model.networkLine, model.thermalLine, model.selfMemoryLine})
        disabledItem(menu, line);
    populateTrash(*menu.addMenu(model.trashMenuTitle()), model);
    QMenu *metrics = menu.addMenu(model.text(QStringLiteral("状态栏显示内容")));
    for (MacMenuBarMetric metric : MacMenuBarMetrics::allCases()) {
        checkedItem(*metrics, model.displayTitle(metric), metric == model.metric,
            [&model, metric] { model.selectMetric(metric); });
    }
    menu.addSeparator();
    QAction *quit = item(menu, model.text(QStringLiteral("menubar.quit")), [&model] { model.quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

namespace {

// The symbol in one colour. The theme's artwork of the slot's own size is taken and scaled to
// the screen's pixels: a larger size of it can be full-colour artwork (the drive is a grey box),
// whose outline alone is a plain square.
QPixmap traySymbol(const QString &symbol, int size, const QColor &ink, qreal devicePixelRatio)
{
    const QPixmap drawn = SystemSymbols::tinted(symbol, size, ink, 1.0);
    QPixmap scaled = drawn.scaled(QSize(size, size) * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

} // namespace

QPixmap statusPixmap(
    const QString &symbol, int size, qreal devicePixelRatio, std::optional<QColor> backdrop, QSize frame)
{
    if (!backdrop)
        return traySymbol(symbol, size, QPalette().color(QPalette::WindowText), devicePixelRatio);
    const QColor ink = backdrop->lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
    const QSize shown = frame.isValid() && !frame.isEmpty() ? frame : QSize(size, size);
    QPixmap picture(shown * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(backdrop->rgb());
    QPainter painter(&picture);
    const int side = std::min({size, shown.width(), shown.height()});
    painter.drawPixmap(
        (shown.width() - side) / 2, (shown.height() - side) / 2, traySymbol(symbol, side, ink, devicePixelRatio));
    return picture;
}

} // namespace MenuBarMenu
