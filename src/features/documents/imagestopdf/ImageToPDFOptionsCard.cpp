#include "features/documents/imagestopdf/ImageToPDFOptionsCard.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "features/documents/imagestopdf/ImageToPDFWidgets.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

struct Segment
{
    QString objectName;
    QString title;
};

// A row of exclusive choices; the segment at `checked` is selected (none when -1).
QButtonGroup *segmentedPicker(
    const QString &label, const QList<Segment> &segments, int checked, QVBoxLayout *column, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new QPushButton(segments[i].title, parent);
        button->setObjectName(segments[i].objectName);
        button->setAccessibleName(segments[i].title);
        button->setAccessibleDescription(label);
        button->setCheckable(true);
        button->setChecked(i == checked);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(ImageToPDFWidgets::segmentStyle(i, int(segments.size())));
        group->addButton(button, i);
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    return group;
}

QString objectNameSuffix(ImagePDFLayout::Paper paper)
{
    return paper == ImagePDFLayout::Paper::original ? QStringLiteral("original")
                                                    : ImagePDFLayout::rawValue(paper).toLower();
}

} // namespace

ImageToPDFOptionsCard::ImageToPDFOptionsCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("image-to-pdf-options"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new ToolSurfaceCard(AppTheme::accent(ToolCategory::documents), this);
    outer->addWidget(surface);
    QVBoxLayout *content = surface->contentLayout();
    content->setSpacing(14);

    // Quality.
    auto *quality = new QVBoxLayout;
    quality->setSpacing(6);
    const QString qualityTitle = AppLocalization::string(QStringLiteral("画质与文件大小"));
    quality->addWidget(plainTextLabel(qualityTitle, ComponentFont::headline(), AppTheme::ink(), surface));
    QList<Segment> qualities;
    for (const ImagePDFQuality value : ImagePDFQualities::allCases()) {
        const QString key = ImagePDFQualities::titleKey(value);
        qualities.append({QStringLiteral("image-to-pdf-quality-") + key.section(QLatin1Char('.'), -1),
            AppLocalization::string(key)});
    }
    QButtonGroup *qualityGroup = segmentedPicker(
        qualityTitle, qualities, int(ImagePDFQualities::allCases().indexOf(m_layout.quality)), quality, surface);
    m_qualityHint = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), surface);
    m_qualityHint->setObjectName(QStringLiteral("image-to-pdf-quality-hint"));
    quality->addWidget(m_qualityHint);
    content->addLayout(quality);

    auto *divider = new QFrame(surface);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 28);"));
    content->addWidget(divider);

    // Paper and margin.
    auto *paper = new QVBoxLayout;
    paper->setSpacing(6);
    paper->addWidget(plainTextLabel(
        AppLocalization::string(QStringLiteral("纸张规格")), ComponentFont::headline(), AppTheme::ink(), surface));
    QList<Segment> papers;
    for (const ImagePDFLayout::Paper value : ImagePDFLayout::allPapers())
        papers.append({QStringLiteral("image-to-pdf-paper-") + objectNameSuffix(value), ImagePDFLayout::title(value)});
    QButtonGroup *paperGroup = segmentedPicker(AppLocalization::string(QStringLiteral("纸张大小")), papers,
        int(ImagePDFLayout::allPapers().indexOf(m_layout.paper)), paper, surface);

    m_marginPanel = new QWidget(surface);
    auto *marginColumn = new QVBoxLayout(m_marginPanel);
    marginColumn->setContentsMargins(0, 0, 0, 0);
    marginColumn->setSpacing(6);
    const QList<std::pair<QString, int>> margins {
        {QStringLiteral("无留白"), 0}, {QStringLiteral("窄边距"), 18}, {QStringLiteral("标准边距"), 36}};
    QList<Segment> marginSegments;
    for (const auto &[key, points] : margins)
        marginSegments.append({QStringLiteral("image-to-pdf-margin-%1").arg(points), AppLocalization::string(key)});
    m_marginGroup = segmentedPicker(
        AppLocalization::string(QStringLiteral("留白边距")), marginSegments, -1, marginColumn, m_marginPanel);
    for (int i = 0; i < margins.size(); ++i)
        m_marginGroup->setId(m_marginGroup->buttons().at(i), margins[i].second);
    m_paperDescription = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_marginPanel);
    m_paperDescription->setObjectName(QStringLiteral("image-to-pdf-paper-description"));
    marginColumn->addWidget(m_paperDescription);
    paper->addWidget(m_marginPanel);
    m_originalDescription = plainTextLabel(AppLocalization::string(QStringLiteral("保留每张原图的尺寸与比例。")),
        ComponentFont::footnote(), AppTheme::mutedInk(), surface);
    m_originalDescription->setObjectName(QStringLiteral("image-to-pdf-original-description"));
    paper->addWidget(m_originalDescription);
    content->addLayout(paper);

    onSegmentChosen(qualityGroup, this, [this](int index) {
        ImagePDFLayout next = m_layout;
        next.quality = ImagePDFQualities::allCases().at(index);
        choose(next);
    });
    onSegmentChosen(paperGroup, this, [this](int index) {
        ImagePDFLayout next = m_layout;
        next.paper = ImagePDFLayout::allPapers().at(index);
        // A fixed paper always shows one of the offered margins as chosen.
        if (next.paper != ImagePDFLayout::Paper::original && !m_marginGroup->button(int(next.margin)))
            next.margin = defaultMargin;
        choose(next);
    });
    onSegmentChosen(m_marginGroup, this, [this](int points) {
        ImagePDFLayout next = m_layout;
        next.margin = points;
        choose(next);
    });
    refresh();
}

QString ImageToPDFOptionsCard::qualityHint(ImagePDFQuality quality)
{
    return AppLocalization::string(ImagePDFQualities::hintKey(quality));
}

void ImageToPDFOptionsCard::choose(const ImagePDFLayout &layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    refresh();
    Q_EMIT layoutChanged();
}

void ImageToPDFOptionsCard::refresh()
{
    m_qualityHint->setText(qualityHint(m_layout.quality));
    const bool fixedPaper = m_layout.paper != ImagePDFLayout::Paper::original;
    m_marginPanel->setVisible(fixedPaper);
    m_originalDescription->setVisible(!fixedPaper);
    if (QAbstractButton *margin = m_marginGroup->button(int(m_layout.margin)))
        margin->setChecked(true);
    m_paperDescription->setText(AppLocalization::format(
        QStringLiteral("image-to-pdf.paper-description.format"), {ImagePDFLayout::title(m_layout.paper)}));
}

#include "moc_ImageToPDFOptionsCard.cpp"
