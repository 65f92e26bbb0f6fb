#include "shared/components/DocumentImportActionButton.h"

DocumentImportActionButton::DocumentImportActionButton(
    const QString &title, const QString &systemImage, std::function<void()> action, QWidget *parent)
    : PrimaryToolActionButton(title, systemImage, blue(), std::move(action), parent)
{
    setObjectName(QStringLiteral("document-import-action"));
}

QColor DocumentImportActionButton::blue()
{
    return QColor::fromRgbF(0.18f, 0.48f, 0.96f, 1.0f);
}
