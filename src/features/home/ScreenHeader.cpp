/*
 * Builds the static top parts of a screen out of labels and an icon tile. pendingScreen stacks a
 * ScreenHeader over a NoticeView, which makes a whole placeholder screen from the same arguments a
 * real heading takes. Texts and colours are read once during construction, so a change of language
 * or theme needs new widgets.
 */
#include "features/home/ScreenHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/ToolIconTile.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

ScreenHeader::ScreenHeader(const QString &title, const QString &subtitle, const QString &systemImage,
    const QLinearGradient &gradient, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Top alignment keeps the tile level with the title when the subtitle wraps on to more lines.
    layout->addWidget(new ToolIconTile(systemImage, gradient, 48, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("screen-title"));
    // By default QLabel guesses the format and would render text that looks like markup as rich
    // text.
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    // The scale needs a font sized in points, since pointSizeF() is -1 for one sized in pixels. A
    // 10-point font becomes 17.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.7);
    titleFont.setWeight(QFont::Bold);
    titleLabel->setFont(titleFont);
    auto *subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setObjectName(QStringLiteral("screen-subtitle"));
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    QPalette muted = subtitleLabel->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    subtitleLabel->setPalette(muted);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    layout->addLayout(texts, 1);
}

NoticeView::NoticeView(const QString &systemImage, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notice"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(12);
    auto *icon = new QLabel(this);
    // The pixmap is made for the pixel ratio the widget has now; it is not redrawn if the widget
    // later moves to a screen with another ratio.
    icon->setPixmap(SystemSymbols::tinted(systemImage, 44, AppTheme::mutedInk(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("notice-text"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    layout->addWidget(icon);
    layout->addWidget(label);
}

// The returned widget belongs to the parent; with a null parent the caller owns it.
QWidget *pendingScreen(const QString &title, const QString &subtitle, const QString &systemImage,
    const QLinearGradient &gradient, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(28, 20, 28, 28);
    layout->setSpacing(24);
    layout->addWidget(new ScreenHeader(title, subtitle, systemImage, gradient, screen));
    // The stretch of 1 hands the notice all the height the heading leaves, and its own centred
    // layout then puts it in the middle of that space.
    layout->addWidget(new NoticeView(QStringLiteral("wrench.and.screwdriver"),
                          AppLocalization::string(QStringLiteral("common.coming-soon")), screen),
        1);
    return screen;
}

#include "moc_ScreenHeader.cpp"
