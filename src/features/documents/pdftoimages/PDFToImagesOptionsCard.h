#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "core/services/pdf/PDFToImagesOutputDPI.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"

class QButtonGroup;
class ToolSurfaceCard;

// The format and resolution pickers of the PDF-to-images screen, each a row of segments in
// declaration order. Segments are named "pdf-to-images-format-<JPG|PNG>" and
// "pdf-to-images-dpi-<150|300>".
class PDFToImagesOptionsCard final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFToImagesOptionsCard(QWidget *parent = nullptr);

    void setFormat(PDFToImagesOutputFormat format);
    void setDPI(PDFToImagesOutputDPI dpi);

Q_SIGNALS:
    void formatChosen(PDFToImagesOutputFormat format);
    void dpiChosen(PDFToImagesOutputDPI dpi);

private:
    struct Segment
    {
        QString text;
        QString objectName;
    };

    // A heading and a row of segments; a segment's id is its index.
    QButtonGroup *addPicker(ToolSurfaceCard *surface, const QString &headingKey, const QList<Segment> &segments);

    QButtonGroup *m_formats = nullptr;
    QButtonGroup *m_dpis = nullptr;
};
