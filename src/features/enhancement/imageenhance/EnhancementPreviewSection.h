#pragma once

#include <QWidget>

#include <memory>

#include "features/enhancement/imageenhance/EnhancementPreviewControl.h"

class HapticFeedback;
class ImageEnhancementViewModel;
class QLabel;
class QPushButton;
class QVariantAnimation;

// The compare badge in the preview's corner: held it shows the original, tapped it locks it.
class EnhancementCompareBadge final : public QWidget
{
    Q_OBJECT

public:
    EnhancementCompareBadge(EnhancementPreviewControl &control, QWidget *parent = nullptr);
    void sync();
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    EnhancementPreviewControl &m_control;
};

// The zoomable picture card with its zoom reset button, compare badge and banner, and the
// caption row under it.
class EnhancementPreviewSection final : public QWidget
{
    Q_OBJECT

public:
    EnhancementPreviewSection(ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent = nullptr);
    ~EnhancementPreviewSection() override;

    void setCardHeight(int height);
    int cardHeight() const;
    QWidget *picture() const { return m_picture; }
    EnhancementPreviewControl &control() { return *m_control; }
    // The picture shown: the original while comparing, else the adjusted preview if any.
    QImage displayedImage() const;

private:
    void sync();
    void paintPicture(QPainter &painter);
    void placeOverlays();
    void followZoom();
    void followCompare();

    friend class EnhancementPictureCard;
    ImageEnhancementViewModel &m_model;
    std::unique_ptr<EnhancementPreviewControl> m_control;
    QWidget *m_picture = nullptr;
    QPushButton *m_zoomReset = nullptr;
    EnhancementCompareBadge *m_badge = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerTitle = nullptr;
    QLabel *m_bannerSubtitle = nullptr;
    QLabel *m_portrait = nullptr;
    QVariantAnimation *m_bannerFade = nullptr;
    // The zoom and pan drawn: they follow the model at once under the fingers, and spring to it
    // after a double click or the reset button.
    QVariantAnimation *m_zoomSpring = nullptr;
    double m_shownZoom = 1.0;
    QPointF m_shownPan;
    double m_springFromZoom = 1.0;
    QPointF m_springFromPan;
    bool m_springNext = false;
    // Entering or leaving the compare view cross-fades from the picture shown before.
    QVariantAnimation *m_compareFade = nullptr;
    QImage m_fadingFrom;
    bool m_wasPressing = false;
    bool m_wasLocked = false;
};
