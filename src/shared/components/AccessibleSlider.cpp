#include "shared/components/AccessibleSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSlider>

#include <cmath>

namespace AccessibleSlider {

namespace {

class SliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    SliderAccessible(QSlider *slider, double low, double high, std::function<QString(double)> text)
        : QAccessibleWidget(slider, QAccessible::Slider)
        , m_low(low)
        , m_high(high)
        , m_text(std::move(text))
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return m_text(shown());
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return shown(); }
    void setCurrentValue(const QVariant &value) override
    {
        const int span = slider()->maximum() - slider()->minimum();
        if (m_high == m_low || span == 0)
            return;
        const double share = (value.toDouble() - m_low) / (m_high - m_low);
        slider()->setValue(slider()->minimum() + int(std::lround(share * span)));
    }
    QVariant maximumValue() const override { return m_high; }
    QVariant minimumValue() const override { return m_low; }
    QVariant minimumStepSize() const override
    {
        const int span = slider()->maximum() - slider()->minimum();
        return span == 0 ? 0.0 : (m_high - m_low) * slider()->singleStep() / span;
    }

private:
    QSlider *slider() const { return static_cast<QSlider *>(widget()); }
    double shown() const
    {
        const int span = slider()->maximum() - slider()->minimum();
        if (span == 0)
            return m_low;
        return m_low + (m_high - m_low) * (slider()->value() - slider()->minimum()) / span;
    }

    double m_low;
    double m_high;
    std::function<QString(double)> m_text;
};

} // namespace

void show(QSlider *slider, double low, double high, std::function<QString(double)> text)
{
    // Registered before anything asks, so Qt's own interface is never made; the cache drops it
    // with the slider.
    QAccessible::registerAccessibleInterface(new SliderAccessible(slider, low, high, std::move(text)));
}

} // namespace AccessibleSlider
