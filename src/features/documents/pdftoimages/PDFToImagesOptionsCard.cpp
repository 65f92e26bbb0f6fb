#include "features/documents/pdftoimages/PDFToImagesOptionsCard.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"

using AppTheme::rgba;

namespace {

QString segmentStyle()
{
    const QColor tint = DocumentImportActionButton::blue();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 7px;"
                          " padding: 6px 14px; }"
                          "QPushButton:checked { color: white; background: %4; border-color: %4; }"
                          "QPushButton:hover:!checked { background: %5; }"
                          "QPushButton:disabled { color: %6; }")
        .arg(AppTheme::ink().name(), rgba(tint, 14), rgba(tint, 60), tint.name(), rgba(tint, 34),
            rgba(AppTheme::mutedInk(), 160));
}

} // namespace

PDFToImagesOptionsCard::PDFToImagesOptionsCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdf-to-images-options"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new ToolSurfaceCard(DocumentImportActionButton::blue(), this);
    outer->addWidget(surface);
    surface->contentLayout()->setSpacing(10);

    QList<Segment> formats;
    for (const PDFToImagesOutputFormat format : PDFToImagesOutputFormats::allCases()) {
        // Shown as they stand, not localized.
        const QString raw = PDFToImagesOutputFormats::rawValue(format);
        formats.append({raw, QStringLiteral("pdf-to-images-format-") + raw});
    }
    m_formats = addPicker(surface, QStringLiteral("pdf-to-images.format"), formats);
    surface->contentLayout()->addSpacing(6);

    QList<Segment> dpis;
    for (const PDFToImagesOutputDPI dpi : PDFToImagesOutputDPIs::allCases()) {
        const QString key = dpi == PDFToImagesOutputDPI::standard ? QStringLiteral("pdf-to-images.dpi-150")
                                                                  : QStringLiteral("pdf-to-images.dpi-300");
        dpis.append({AppLocalization::string(key),
            QStringLiteral("pdf-to-images-dpi-%1").arg(PDFToImagesOutputDPIs::rawValue(dpi))});
    }
    m_dpis = addPicker(surface, QStringLiteral("pdf-to-images.dpi"), dpis);

    onSegmentChosen(
        m_formats, this, [this](int index) { Q_EMIT formatChosen(PDFToImagesOutputFormats::allCases().at(index)); });
    onSegmentChosen(m_dpis, this, [this](int index) { Q_EMIT dpiChosen(PDFToImagesOutputDPIs::allCases().at(index)); });
}

void PDFToImagesOptionsCard::setFormat(PDFToImagesOutputFormat format)
{
    if (QAbstractButton *segment = m_formats->button(int(PDFToImagesOutputFormats::allCases().indexOf(format))))
        segment->setChecked(true);
}

void PDFToImagesOptionsCard::setDPI(PDFToImagesOutputDPI dpi)
{
    if (QAbstractButton *segment = m_dpis->button(int(PDFToImagesOutputDPIs::allCases().indexOf(dpi))))
        segment->setChecked(true);
}

QButtonGroup *PDFToImagesOptionsCard::addPicker(
    ToolSurfaceCard *surface, const QString &headingKey, const QList<Segment> &segments)
{
    QVBoxLayout *layout = surface->contentLayout();
    auto *heading = new QLabel(AppLocalization::string(headingKey), surface);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ComponentFont::headline());
    layout->addWidget(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int index = 0; index < segments.size(); ++index) {
        auto *segment = new QPushButton(segments.at(index).text, surface);
        segment->setObjectName(segments.at(index).objectName);
        segment->setAccessibleName(segments.at(index).text);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setMinimumWidth(120);
        segment->setStyleSheet(segmentStyle());
        row->addWidget(segment);
        group->addButton(segment, index);
    }
    row->addStretch(1);
    layout->addLayout(row);
    return group;
}

#include "moc_PDFToImagesOptionsCard.cpp"
