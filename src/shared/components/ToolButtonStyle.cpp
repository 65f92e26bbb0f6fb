/*
 * Builds and styles push buttons, the bordered and prominent ones through one stylesheet template.
 * Their makers create the button with its names and optional icon, then apply the matching
 * colours. The apply functions can also restyle an existing button: they replace its whole
 * stylesheet but leave its icon in the ink it was drawn with.
 */
#include "shared/components/ToolButtonStyle.h"

#include <QIcon>
#include <QPushButton>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

namespace ToolButtonStyle {

namespace {

void prepare(QPushButton *button)
{
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
}

QPushButton *make(
    const QString &objectName, const QString &title, const QColor &ink, QWidget *parent, const QString &symbol)
{
    // A button reads "&" as a mnemonic mark: the shown text doubles it, the accessible name keeps the title.
    auto *button = new QPushButton(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    // The symbol is drawn once, for the pixel ratio the parent has now; without a parent it is
    // drawn at 1.
    if (!symbol.isEmpty())
        button->setIcon(QIcon(SystemSymbols::tinted(symbol, 14, ink, parent ? parent->devicePixelRatioF() : 1.0)));
    return button;
}

// Stylesheet colours in the order of the placeholders %1 to %8. Callers fill them by position, so
// moving a field changes what each value paints.
struct Colors
{
    QString text;
    QString fill;
    QString border;
    QString hover;
    QString pressed;
    QString disabledText;
    QString disabledFill;
    QString disabledBorder;
};

void apply(QPushButton *button, const Colors &colors)
{
    prepare(button);
    // The disabled rule comes last, so it wins over hover while the pointer rests on a disabled
    // button. The single arg call fills every placeholder in one pass, without scanning the
    // inserted text for more.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 5px 12px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:pressed { background: %5; }"
                       "QPushButton:disabled { color: %6; background: %7; border-color: %8; }")
            .arg(colors.text, colors.fill, colors.border, colors.hover, colors.pressed, colors.disabledText,
                colors.disabledFill, colors.disabledBorder));
}

} // namespace

void applyBordered(QPushButton *button, const QColor &tint)
{
    const QString muted = AppTheme::rgba(AppTheme::mutedInk(), 140);
    apply(button,
        {tint.name(), AppTheme::rgba(tint, 18), AppTheme::rgba(tint, 46), AppTheme::rgba(tint, 34),
            AppTheme::rgba(tint, 46), muted, QStringLiteral("transparent"), AppTheme::rgba(AppTheme::mutedInk(), 40)});
}

void applyProminent(QPushButton *button, const QColor &tint)
{
    const QString muted = AppTheme::rgba(AppTheme::mutedInk(), 90);
    // The border repeats the fill colour, which keeps the button the same size as a bordered one.
    // Hover and pressed scale the tint's brightness: a value of 200 becomes 220 with lighter(110)
    // and about 174 with darker(115).
    apply(button,
        {QStringLiteral("white"), tint.name(), tint.name(), tint.lighter(110).name(), tint.darker(115).name(),
            AppTheme::rgba(Qt::white, 200), muted, muted});
}

QPushButton *bordered(
    const QString &objectName, const QString &title, const QColor &tint, QWidget *parent, const QString &symbol)
{
    QPushButton *button = make(objectName, title, tint, parent, symbol);
    applyBordered(button, tint);
    return button;
}

QPushButton *prominent(
    const QString &objectName, const QString &title, const QColor &tint, QWidget *parent, const QString &symbol)
{
    // The ink is white because a symbol in the tint would vanish against the fill.
    QPushButton *button = make(objectName, title, Qt::white, parent, symbol);
    applyProminent(button, tint);
    return button;
}

QPushButton *symbolOnly(const QString &objectName, const QString &symbol, const QString &accessibleName,
    const QColor &tint, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    // The parent is read for its pixel ratio, so unlike the other makers this one needs a parent
    // that is not null.
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 14, tint, parent->devicePixelRatioF())));
    button->setFixedSize(28, 28);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 6px; }"
                                         "QPushButton:hover { background: %1; }")
                              .arg(AppTheme::rgba(tint, 26)));
    return button;
}

} // namespace ToolButtonStyle
