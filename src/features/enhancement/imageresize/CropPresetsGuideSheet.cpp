#include "features/enhancement/imageresize/CropPresetsGuideSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

namespace {

const QColor kGuideAccent = AppTheme::accent(ToolCategory::enhancement);

QLabel *label(const QString &content, const QColor &colour, double scale, QFont::Weight weight, QWidget *parent)
{
    auto *result = new QLabel(content, parent);
    QFont font = result->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, colour);
    result->setPalette(palette);
    return result;
}

QString css(const QColor &colour)
{
    return AppTheme::rgba(colour, colour.alpha());
}

} // namespace

CropPresetsGuideSheet::CropPresetsGuideSheet(
    std::function<void(SocialCropPreset)> onSelectSocialPreset, QWidget *parent)
    : QDialog(parent)
    , m_onSelectSocialPreset(std::move(onSelectSocialPreset))
{
    setObjectName(QStringLiteral("image-resize-guide"));
    setWindowTitle(AppLocalization::string("crop-guide.title"));
    setModal(true);
    resize(560, 760);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 12);
    bar->addStretch(1);
    bar->addWidget(label(AppLocalization::string("crop-guide.title"), AppTheme::ink(), 1.0, QFont::DemiBold, this));
    bar->addStretch(1);
    auto *done = new QPushButton(AppLocalization::string("common.done"), this);
    done->setObjectName(QStringLiteral("image-resize-guide-done"));
    done->setFlat(true);
    QFont doneFont = done->font();
    doneFont.setWeight(QFont::DemiBold);
    done->setFont(doneFont);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(done);
    layout->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("image-resize-guide-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->addWidget(socialGuideContent());
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
}

QString CropPresetsGuideSheet::cardSymbol(SocialCropPreset preset)
{
    switch (preset) {
    case SocialCropPreset::square:
        return QStringLiteral("square");
    case SocialCropPreset::threeByFour:
        return QStringLiteral("rectangle.portrait");
    case SocialCropPreset::fourByFive:
        return QStringLiteral("rectangle.portrait.inset.filled");
    case SocialCropPreset::nineBySixteen:
        return QStringLiteral("iphone");
    case SocialCropPreset::sixteenByNine:
        return QStringLiteral("rectangle.inset.filled");
    case SocialCropPreset::twoByThree:
        return QStringLiteral("photo");
    case SocialCropPreset::fourByThree:
        return QStringLiteral("camera");
    case SocialCropPreset::smallOneInch:
    case SocialCropPreset::oneInch:
    case SocialCropPreset::largeOneInch:
    case SocialCropPreset::twoInch:
        break;
    }
    return QStringLiteral("person.text.rectangle");
}

QWidget *CropPresetsGuideSheet::socialGuideContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("image-resize-guide-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *intro = new QFrame(content);
    intro->setObjectName(QStringLiteral("image-resize-guide-intro"));
    QColor fill = AppTheme::teal();
    fill.setAlphaF(0.08f);
    QColor outline = AppTheme::teal();
    outline.setAlphaF(0.2f);
    intro->setStyleSheet(QStringLiteral("#image-resize-guide-intro { background: %1; border: 1px solid %2;"
                                        " border-radius: 14px; }")
                             .arg(css(fill), css(outline)));
    auto *introColumn = new QVBoxLayout(intro);
    introColumn->setContentsMargins(14, 14, 14, 14);
    introColumn->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto *symbol = new QLabel(intro);
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("aspectratio")).pixmap(18, 18));
    heading->addWidget(symbol);
    heading->addWidget(
        label(AppLocalization::string("crop-guide.why.title"), AppTheme::teal(), 1.05, QFont::DemiBold, intro));
    heading->addStretch(1);
    introColumn->addLayout(heading);
    const QStringList lines
        = {AppLocalization::string("crop-guide.why.intro"), AppLocalization::string("crop-guide.why.area"),
            AppLocalization::string("crop-guide.why.avatar"), AppLocalization::string("crop-guide.why.fullscreen")};
    QLabel *introText = label(lines.join(QLatin1Char('\n')), AppTheme::ink(), 0.9, QFont::Normal, intro);
    introText->setObjectName(QStringLiteral("image-resize-guide-intro-text"));
    introText->setWordWrap(true);
    introColumn->addWidget(introText);
    column->addWidget(intro);

    for (SocialCropPreset preset : SocialCropPresets::allCases())
        column->addWidget(socialGuideCard(preset));
    return content;
}

QWidget *CropPresetsGuideSheet::socialGuideCard(SocialCropPreset preset)
{
    auto *card = new QFrame;
    const QString name = QStringLiteral("image-resize-guide-card-") + SocialCropPresets::rawValue(preset);
    card->setObjectName(name);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.08f);
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                            .arg(name, css(outline)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *symbol = new QLabel(card);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setProperty("symbol", cardSymbol(preset));
    symbol->setFixedSize(24, 24);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(SystemSymbols::icon(cardSymbol(preset)).pixmap(22, 22));
    header->addWidget(symbol);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(SocialCropPresets::platformTag(preset), AppTheme::ink(), 0.95, QFont::Bold, card));
    titles->addWidget(label(SocialCropPresets::subtitle(preset), kGuideAccent, 0.85, QFont::Medium, card));
    header->addLayout(titles);
    header->addStretch(1);
    QLabel *ratio = label(SocialCropPresets::ratioText(preset), kGuideAccent, 0.95, QFont::Bold, card);
    QColor badge = kGuideAccent;
    badge.setAlphaF(0.12f);
    ratio->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 4px 10px;").arg(css(badge)));
    header->addWidget(ratio);
    column->addLayout(header);

    QLabel *why = label(SocialCropPresets::whyUseExplanation(preset), AppTheme::mutedInk(), 0.9, QFont::Normal, card);
    why->setObjectName(QStringLiteral("explanation"));
    why->setWordWrap(true);
    why->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column->addWidget(why);

    auto *footer = new QHBoxLayout;
    const QSize size = SocialCropPresets::outputSize(preset);
    QLabel *resolution = label(AppLocalization::format(QStringLiteral("推荐分辨率：%lld × %lld 像素"),
                                   {QVariant(qint64(size.width())), QVariant(qint64(size.height()))}),
        AppTheme::mutedInk(), 0.8, QFont::Normal, card);
    resolution->setObjectName(QStringLiteral("resolution"));
    footer->addWidget(resolution);
    footer->addStretch(1);
    auto *apply = new QPushButton(AppLocalization::string("crop-guide.apply"), card);
    apply->setObjectName(QStringLiteral("apply"));
    apply->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 12px;"
                                        " padding: 6px 12px; font-weight: 600; }")
                             .arg(css(kGuideAccent)));
    connect(apply, &QPushButton::clicked, this, [this, preset] {
        if (m_onSelectSocialPreset)
            m_onSelectSocialPreset(preset);
        accept();
    });
    footer->addWidget(apply);
    column->addLayout(footer);
    return card;
}

#include "moc_CropPresetsGuideSheet.cpp"
