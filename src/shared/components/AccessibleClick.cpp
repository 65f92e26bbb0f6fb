#include "shared/components/AccessibleClick.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace AccessibleClick {

namespace {

class ClickAccessible final : public QAccessibleWidget
{
public:
    explicit ClickAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }
    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = QString(button()->text()).remove(QLatin1Char('&'));
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return button()->isCheckable() ? QStringList {toggleAction(), pressAction()} : QStringList {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (button()->isEnabled() && (actionName == toggleAction() || actionName == pressAction()))
            button()->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

} // namespace

void route(QAbstractButton *button)
{
    // Registered for the button before anything asks for one, so Qt's own is never made; the
    // cache drops it with the button.
    QAccessible::registerAccessibleInterface(new ClickAccessible(button));
}

} // namespace AccessibleClick
