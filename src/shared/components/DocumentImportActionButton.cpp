/*
 * Builds the primary button in the blue that the import label also paints with; blue() is static,
 * so it can be called before the base class is constructed.
 */
#include "shared/components/DocumentImportActionButton.h"

#include "shared/AppTheme.h"

DocumentImportActionButton::DocumentImportActionButton(
    const QString &title, const QString &systemImage, std::function<void()> action, QWidget *parent)
    : PrimaryToolActionButton(title, systemImage, blue(), std::move(action), parent)
{
    setObjectName(QStringLiteral("document-import-action"));
}

QColor DocumentImportActionButton::blue()
{
    return AppTheme::controlBlue();
}

#include "moc_DocumentImportActionButton.cpp"
