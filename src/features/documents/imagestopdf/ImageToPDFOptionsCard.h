#pragma once

#include <QWidget>

#include "core/services/pdf/ImagePDFLayout.h"

class QButtonGroup;
class QLabel;
class QWidget;

// The quality and paper choices of the images-to-PDF screen, with the margin for A4 and A5.
class ImageToPDFOptionsCard final : public QWidget
{
    Q_OBJECT

public:
    // The margin before a fixed paper is chosen: none of the three choices.
    static constexpr double initialMargin = 24;
    // The margin chosen with A4 or A5 while the margin is none of the choices ("标准边距").
    static constexpr int defaultMargin = 36;

    explicit ImageToPDFOptionsCard(QWidget *parent = nullptr);

    // The layout as chosen now.
    ImagePDFLayout layout() const { return m_layout; }

    // The hint under the quality choice, shown as it is.
    static QString qualityHint(ImagePDFQuality quality);

Q_SIGNALS:
    // Quality, paper or margin changed.
    void layoutChanged();

private:
    void choose(const ImagePDFLayout &layout);
    void refresh();

    ImagePDFLayout m_layout {ImagePDFLayout::Paper::original, initialMargin, ImagePDFQuality::suitableForSharing};
    QButtonGroup *m_marginGroup = nullptr;
    QLabel *m_qualityHint = nullptr;
    QWidget *m_marginPanel = nullptr;
    QLabel *m_paperDescription = nullptr;
    QLabel *m_originalDescription = nullptr;
};
