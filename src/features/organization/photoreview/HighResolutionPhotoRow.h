#pragma once

#include <QWidget>

#include <functional>

#include "shared/photoreview/HighResolutionPhoto.h"

class PhotoLibraryIndex;
class PhotoLibraryThumbnail;
class QPushButton;

// The row of one high-resolution photo: its thumbnail as a button asking for the preview, and a
// wide button that marks or unmarks it, showing the delete badge, the dimensions with the
// megapixels, the size and the date, and the selection mark. Keeps no state.
class HighResolutionPhotoRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thumbnailSide = 56;
    static constexpr int height = 62;

    struct Values
    {
        HighResolutionPhoto photo;
        bool isSelected = false;
        std::function<void()> preview;
        std::function<void()> action;
    };

    // Without an index the thumbnail shows its placeholder.
    HighResolutionPhotoRow(PhotoLibraryIndex *index, Values values, QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *selectButton() const { return m_select; }

    // "4032 × 3024 · 12.2 MP" in the system's number format, half to even.
    static QString dimensionText(const HighResolutionPhoto &photo, const QString &localeName);
    // The second line: the size (when measured) and the date (when known), or nothing.
    static QString sizeText(const HighResolutionPhoto &photo);
    static QString dateText(const HighResolutionPhoto &photo);

    QSize sizeHint() const override { return {420, height}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Values m_values;
    QPushButton *m_preview;
    QPushButton *m_select;
    PhotoLibraryThumbnail *m_thumbnail = nullptr;
    QWidget *m_badge;
};
