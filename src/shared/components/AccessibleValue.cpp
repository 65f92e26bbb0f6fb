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
    // The value is no number, so it is told as the description too, which a bridge announces.
    QString text(QAccessible::Text kind) const override
    {
        const QString value = widget()->property(property).toString();
        if (kind == QAccessible::Value)
            return value;
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Description && text.isEmpty() ? value : text;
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
    // No value event: the interface has no numeric value to answer it with.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace AccessibleValue
