#include "platform/ui/WidgetSwap.h"

#include <QLayout>
#include <QWidget>

void WidgetSwap::replace(QLayout &layout, QWidget *old, QWidget *replacement)
{
    // QLayout hands the item back to the caller, who owns it.
    delete layout.replaceWidget(old, replacement);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}
