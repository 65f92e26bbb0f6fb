/*
 * Builds the chips of the quick-choice row and wraps a finished row so that it scrolls sideways.
 * The caller makes the chips, lays them out in a row widget and passes that row to the strip
 * function.
 */
#include "shared/pdf/PDFQuickChoiceButton.h"

#include <QPushButton>

#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolScreenCanvas.h"

QPushButton *pdfQuickChoiceButton(const QString &objectName, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::footnote(QFont::Medium));
    // The colours are filled in by one call with all three, so text already inserted is not
    // searched for markers again.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %2;"
                                         " border-radius: 12px; padding: 5px 10px; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(AppTheme::ink().name(), AppTheme::rgba(AppTheme::controlBlue(), 51),
                                  AppTheme::rgba(AppTheme::controlBlue(), 18)));
    return button;
}

QWidget *pdfQuickChoiceStrip(QWidget *row, QWidget *parent)
{
    return ToolScreenCanvas::sidewaysStrip(row, parent);
}
