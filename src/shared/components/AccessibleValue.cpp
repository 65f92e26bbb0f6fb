#include "shared/components/AccessibleValue.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace AccessibleValue {

namespace {

const char *const property = "orvantaAccessibleValue";

class ValueAccessible final : public QAccessibleWidget
{
public:
    explicit ValueAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    { }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(property).toString();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(property).isValid())
        return new ValueAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void set(QWidget *widget, const QString &value)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(property, value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace AccessibleValue
