#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

#include "features/enhancement/imageresize/CropGeometry.h"

class ImageCropCanvas;
class QCheckBox;
class QLabel;
class QPushButton;

// The full-screen crop editor: works on a copy of the screen's crop state and writes it back
// only on "完成"; "取消" and Escape write nothing.
class ImageFullScreenCropView final : public QDialog
{
    Q_OBJECT

public:
    ImageFullScreenCropView(const QImage &originalImage, const CropGeometry &screen, QWidget *parent = nullptr);

    const CropGeometry &working() const { return m_working; }
    // Writes the nine edited values into the screen's state.
    void commitChanges(CropGeometry &screen) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeZoomCapsule();
    QWidget *buildTopBar();
    QWidget *buildZoomControls();
    QWidget *buildBottomControls();
    void rotateClockwise();
    void edited();
    void refresh();

    QImage m_originalImage;
    CropGeometry m_working;
    ImageCropCanvas *m_canvas = nullptr;
    QWidget *m_zoomCapsule = nullptr;
    QLabel *m_sizeLine = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_zoomOut = nullptr;
    QPushButton *m_zoomIn = nullptr;
    QPushButton *m_zoomReset = nullptr;
    QCheckBox *m_lock = nullptr;
    struct Chip
    {
        QPushButton *button;
        std::function<bool()> isSelected;
    };
    QList<Chip> m_chips;
};
