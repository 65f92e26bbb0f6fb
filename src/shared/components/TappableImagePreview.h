#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QSize>

#include <optional>

#include "shared/components/ImagePreviewSheetItem.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/ResultImagePreview.h"

// An image file shown as a clickable preview with an expand badge in its lower-right corner;
// a click opens the file in the result Quick Look sheet. The picture is decoded off the GUI
// thread at the size the preview is drawn at, once shown; until it arrives, and for a file
// that is no readable image, the preview is empty and cannot be clicked. PNG files are drawn
// over the transparency checkerboard.
class TappableImagePreview final : public QAbstractButton
{
    Q_OBJECT

public:
    TappableImagePreview(const QString &path, ResultImagePreview::ContentMode contentMode, QWidget *parent = nullptr);
    // Closes the sheet this preview opened.
    ~TappableImagePreview() override;

    const QString &path() const { return m_path; }
    ResultImagePreview::ContentMode contentMode() const { return m_mode; }
    // Rounds the preview's corners (0: square).
    void setCornerRadius(qreal radius);

    // The decoded picture; null until it arrives or when the file cannot be decoded.
    const QImage &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    bool usesTransparencyBackdrop() const;

    // The open sheet's item and the sheet, or nothing.
    const std::optional<ImagePreviewSheetItem> &previewingImage() const { return m_previewingImage; }
    MacResultQuickLookSheet *quickLookSheet() const { return m_sheet; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    void requestPicture();
    void openSheet();

    QString m_path;
    ResultImagePreview::ContentMode m_mode;
    qreal m_cornerRadius = 0;
    QImage m_picture;
    // The largest bound asked for so far.
    QSize m_requestedBound;
    std::optional<ImagePreviewSheetItem> m_previewingImage;
    QPointer<MacResultQuickLookSheet> m_sheet;
};
