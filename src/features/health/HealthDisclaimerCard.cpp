/*
 * Draws a fixed warning notice: a tinted triangle and title in one row, with the body text below.
 * Everything is set up in the constructor and the card keeps no state, so the localized texts are
 * those in force when it was built.
 */
#include "features/health/HealthDisclaimerCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "platform/ui/SystemSymbols.h"

HealthDisclaimerCard::HealthDisclaimerCard(QWidget *parent)
    : QWidget(parent)
{
    QWidget *card = this;
    card->setObjectName(QStringLiteral("health.disclaimer"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The object name contains a dot, which is escaped here; unescaped, the part after it would be
    // read as a class selector and the rule would not match. The border's 0.18 alpha survives
    // through colorName().
    card->setStyleSheet(
        QStringLiteral("#health\\.disclaimer { background: %1; border: 1px solid %2; border-radius: 13px; }")
            .arg(HealthCardParts::colorName(HealthCardParts::rgb(1.0, 0.97, 0.93)),
                HealthCardParts::colorName(HealthCardParts::rgb(0.88, 0.42, 0.08, 0.18))));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    const QColor titleColor = HealthCardParts::rgb(0.60, 0.22, 0.05);
    auto *icon = new QLabel(card);
    // The pixmap is rendered once, for the pixel ratio the widget reports during construction.
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("exclamationmark.triangle"), 14, titleColor, devicePixelRatioF()));
    titleRow->addWidget(icon);
    QLabel *title = HealthCardParts::plainLabel(card, 13, titleColor, QFont::DemiBold);
    title->setText(AppLocalization::string("health.disclaimer.title"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    QLabel *body = HealthCardParts::plainLabel(card, 12.5, HealthCardParts::rgb(0.48, 0.29, 0.11));
    body->setText(AppLocalization::string("health.disclaimer.body"));
    layout->addWidget(body);
}

#include "moc_HealthDisclaimerCard.cpp"
