#include "shared/components/ToggleSwitch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A screen reader's toggle or press goes the way a click goes, so the owner's `clicked` handler
// decides what the switch shows (the default toggles the knob and tells no one).
class ToggleSwitchAccessible final : public QAccessibleWidget
{
public:
    explicit ToggleSwitchAccessible(ToggleSwitch *toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = switchWidget()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (switchWidget()->isEnabled() && (actionName == toggleAction() || actionName == pressAction()))
            switchWidget()->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    ToggleSwitch *switchWidget() const { return static_cast<ToggleSwitch *>(widget()); }
};

QAccessibleInterface *toggleSwitchAccessible(const QString &, QObject *object)
{
    if (auto *toggle = qobject_cast<ToggleSwitch *>(object))
        return new ToggleSwitchAccessible(toggle);
    return nullptr;
}

} // namespace

ToggleSwitch::ToggleSwitch(const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(toggleSwitchAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_tint : QColor(0xe5, 0xe5, 0xea));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

#include "moc_ToggleSwitch.cpp"
