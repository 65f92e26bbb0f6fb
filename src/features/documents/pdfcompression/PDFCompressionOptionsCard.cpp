#include "features/documents/pdfcompression/PDFCompressionOptionsCard.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfcompression/PDFCompressionWidgets.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/WrappingRowLayout.h"

using AppTheme::rgba;
using PDFCompressionWidgets::plainLabel;

namespace {

QString levelName(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return QStringLiteral("light");
    case PDFCompressionLevel::standard:
        return QStringLiteral("standard");
    case PDFCompressionLevel::strong:
        return QStringLiteral("strong");
    }
    return {};
}

QString presetName(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::wechat:
        return QStringLiteral("wechat");
    case PDFCompressionPreset::email:
        return QStringLiteral("email");
    case PDFCompressionPreset::hd:
        return QStringLiteral("hd");
    }
    return {};
}

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(ComponentFont::subheadline(QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    label->setPalette(palette);
    return label;
}

} // namespace

PDFCompressionOptionsCard::PDFCompressionOptionsCard(PDFCompressionLevel level, QWidget *parent)
    : QWidget(parent)
    , m_level(level)
{
    setObjectName(QStringLiteral("pdf-compression-options"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new ToolSurfaceCard(AppTheme::accent(ToolCategory::documents), this);
    outer->addWidget(surface);
    QVBoxLayout *layout = surface->contentLayout();
    layout->setSpacing(10);

    layout->addWidget(heading(AppLocalization::string(QStringLiteral("pdf.presets")), surface));
    // The chips wrap onto a second line rather than being cut at the card's edge.
    auto *chipRow = new QWidget(surface);
    auto *chips = new WrappingRowLayout(chipRow, 8);
    for (PDFCompressionPreset preset : PDFCompressionPresets::allCases()) {
        const QString title = PDFCompressionPresets::title(preset);
        auto *chip = new QPushButton(title, chipRow);
        chip->setObjectName(QStringLiteral("pdf-preset-") + presetName(preset));
        chip->setAccessibleName(title);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFlat(true);
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            setLevel(PDFCompressionPresets::level(preset));
            Q_EMIT levelChosen(PDFCompressionPresets::level(preset));
        });
        chips->addWidget(chip);
        m_chips.insert(preset, chip);
    }
    layout->addWidget(chipRow);

    layout->addSpacing(4);
    const QString levelTitle = AppLocalization::string(QStringLiteral("pdf.level"));
    layout->addWidget(heading(levelTitle, surface));
    auto *picker = new QWidget(surface);
    picker->setObjectName(QStringLiteral("pdf-level-picker"));
    picker->setAccessibleName(levelTitle);
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(picker);
    group->setExclusive(true);
    const QList<PDFCompressionLevel> &levels = PDFCompressionLevels::allCases();
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const PDFCompressionLevel each = levels[i];
        const QString title = PDFCompressionLevels::title(each);
        auto *segment = new QPushButton(title, picker);
        segment->setObjectName(QStringLiteral("pdf-level-") + levelName(each));
        segment->setAccessibleName(title);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString left = i == 0 ? QStringLiteral("8px") : QStringLiteral("0");
        const QString right = i == levels.size() - 1 ? QStringLiteral("8px") : QStringLiteral("0");
        segment->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 6px 10px;"
                           " border-top-left-radius: %4; border-bottom-left-radius: %4;"
                           " border-top-right-radius: %5; border-bottom-right-radius: %5; }"
                           "QPushButton:checked { color: white; background: %6; border-color: %6; }")
                .arg(AppTheme::ink().name(), rgba(AppTheme::mutedInk(), 20), rgba(AppTheme::mutedInk(), 60), left,
                    right, AppTheme::teal().name()));
        group->addButton(segment, int(i));
        segments->addWidget(segment);
        m_segments.insert(each, segment);
    }
    onSegmentChosen(group, this, [this](int index) {
        const PDFCompressionLevel chosen = PDFCompressionLevels::allCases().at(index);
        if (chosen == m_level)
            return;
        setLevel(chosen);
        Q_EMIT levelChosen(chosen);
    });
    layout->addWidget(picker);

    m_guidance = plainLabel(QString(), surface);
    m_guidance->setObjectName(QStringLiteral("pdf-compression-guidance"));
    m_guidance->setFont(ComponentFont::footnote());
    QPalette muted = m_guidance->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_guidance->setPalette(muted);
    layout->addWidget(m_guidance);
    refresh();
}

void PDFCompressionOptionsCard::setLevel(PDFCompressionLevel level)
{
    m_level = level;
    refresh();
}

bool PDFCompressionOptionsCard::isHighlighted(PDFCompressionPreset preset) const
{
    return PDFCompressionPresets::level(preset) == m_level;
}

QString PDFCompressionOptionsCard::guidanceText() const
{
    return m_guidance->text();
}

void PDFCompressionOptionsCard::refresh()
{
    const QColor teal = AppTheme::teal();
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        const bool highlighted = isHighlighted(it.key());
        it.value()->setStyleSheet(highlighted
                ? QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                 " border-radius: 14px; padding: 6px 14px; font-weight: 600; }")
                      .arg(teal.name(), rgba(teal, 36), rgba(teal, 90))
                : QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid transparent;"
                                 " border-radius: 14px; padding: 6px 14px; }"
                                 "QPushButton:hover { background: %3; }")
                      .arg(
                          AppTheme::mutedInk().name(), rgba(AppTheme::mutedInk(), 22), rgba(AppTheme::mutedInk(), 40)));
    }
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it)
        it.value()->setChecked(it.key() == m_level);
    m_guidance->setText(PDFCompressionLevels::guidance(m_level));
}

#include "moc_PDFCompressionOptionsCard.cpp"
