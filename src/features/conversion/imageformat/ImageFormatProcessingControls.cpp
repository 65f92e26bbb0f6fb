#include "features/conversion/imageformat/ImageFormatProcessingControls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imageformat/ImageFormatConversionView.h"
#include "features/conversion/imageformat/ImageOutputFormatChoice.h"
#include "features/conversion/imageformat/MutedInk.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// Segments of one control: joined borders, the chosen one filled with the accent.
QString segmentStyle(bool first, bool last)
{
    const QColor accent = AppTheme::teal();
    const QString left = first ? QStringLiteral("7px") : QStringLiteral("0px");
    const QString right = last ? QStringLiteral("7px") : QStringLiteral("0px");
    return QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid rgba(0, 0, 0, 40);"
                          " %2 border-top-left-radius: %3; border-bottom-left-radius: %3;"
                          " border-top-right-radius: %4; border-bottom-right-radius: %4; padding: 5px 0px; }"
                          "QPushButton:checked { color: white; background: %5; border-color: %5; }"
                          "QPushButton:disabled { color: rgba(0, 0, 0, 90); }"
                          "QPushButton:checked:disabled { background: rgba(%6, %7, %8, 120); color: white; }")
        .arg(AppTheme::ink().name(), first ? QString() : QStringLiteral("border-left: none;"), left, right,
            accent.name())
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue());
}

} // namespace

QString ImageFormatProcessingControls::runTitle(ImageOutputFormat format)
{
    return AppLocalization::format(
        QStringLiteral("image-format.convert-to.format"), {ImageOutputFormatChoice::label(format)});
}

ImageFormatProcessingControls::ImageFormatProcessingControls(ImageOutputFormat format, QWidget *parent)
    : QWidget(parent)
    , m_format(format)
{
    setObjectName(QStringLiteral("image-format.controls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *card = new ToolSurfaceCard(ImageFormatConversionView::cardTint(), this);
    m_formatCard = card;
    card->setObjectName(QStringLiteral("image-format.format-card"));
    QVBoxLayout *cardColumn = card->contentLayout();
    cardColumn->setSpacing(10);
    const QString heading = AppLocalization::string(QStringLiteral("输出格式"));
    auto *title = new QLabel(heading, card);
    title->setFont(ComponentFont::headline());
    cardColumn->addWidget(title);

    auto *picker = new QWidget(card);
    picker->setObjectName(QStringLiteral("image-format.format-picker"));
    picker->setAccessibleName(heading);
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    const QList<ImageOutputFormat> &formats = ImageOutputFormats::allCases();
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const ImageOutputFormat choice = formats[i];
        auto *segment = new QPushButton(ImageOutputFormatChoice::label(choice), picker);
        segment->setObjectName(QStringLiteral("image-format.format.") + ImageOutputFormats::rawValue(choice));
        segment->setAccessibleName(ImageOutputFormatChoice::label(choice));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(segmentStyle(i == 0, i == formats.size() - 1));
        m_segments->addButton(segment, int(choice));
        row->addWidget(segment, 1);
    }
    cardColumn->addWidget(picker);

    m_description = new QLabel(card);
    m_description->setObjectName(QStringLiteral("image-format.format-description"));
    m_description->setWordWrap(true);
    m_description->setFont(ComponentFont::footnote());
    setMutedInk(m_description);
    cardColumn->addWidget(m_description);
    column->addWidget(card);

    m_runSlot = new QVBoxLayout;
    m_runSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_runSlot);

    onSegmentChosen(m_segments, this, [this](int id) {
        const auto chosen = static_cast<ImageOutputFormat>(id);
        if (chosen == m_format)
            return;
        setFormat(chosen);
        Q_EMIT formatChosen(chosen);
    });
    setFormat(format);
    updateRunButton();
}

void ImageFormatProcessingControls::setFormat(ImageOutputFormat format)
{
    const bool changed = format != m_format;
    m_format = format;
    m_segments->button(int(format))->setChecked(true);
    m_description->setText(ImageOutputFormatChoice::description(format));
    if (changed)
        updateRunButton();
}

void ImageFormatProcessingControls::setProcessing(bool processing)
{
    m_formatCard->setEnabled(!processing);
}

void ImageFormatProcessingControls::setBusy(bool busy)
{
    m_busy = busy;
    m_runButton->setActionDisabled(busy);
}

QString ImageFormatProcessingControls::descriptionText() const
{
    return m_description->text();
}

QAbstractButton *ImageFormatProcessingControls::segment(ImageOutputFormat format) const
{
    return m_segments->button(int(format));
}

void ImageFormatProcessingControls::updateRunButton()
{
    if (m_runButton) {
        m_runButton->setTitle(runTitle(m_format));
        return;
    }
    m_runButton = new PrimaryToolActionButton(
        runTitle(m_format), QStringLiteral("arrow.triangle.2.circlepath"), AppTheme::teal(),
        [this] { Q_EMIT convertRequested(); }, this);
    m_runButton->setObjectName(QStringLiteral("image-format.convert"));
    m_runButton->setActionDisabled(m_busy);
    m_runSlot->addWidget(m_runButton);
}

#include "moc_ImageFormatProcessingControls.cpp"
