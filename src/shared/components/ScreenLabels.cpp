#include "shared/components/ScreenLabels.h"

#include <QLabel>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/PlainTextLabel.h"

QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(SystemSymbols::tinted(symbol, size, color, parent->devicePixelRatioF()));
    icon->setFixedSize(size, size);
    return icon;
}

QLabel *oneLineLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(text, font, color, parent);
    label->setWordWrap(false);
    return label;
}

QString fileSizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}
