#pragma once

#include <QImage>
#include <QWidget>

#include "features/enhancement/backgroundreplacement/BackgroundStyle.h"

// The replacement card's live preview: the chosen background filling a rounded frame, with the
// cut-out fitted over it. Draws from pictures already decoded at about its size; writes nothing.
class BackgroundLivePreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewHeight = 260;

    explicit BackgroundLivePreview(QWidget *parent = nullptr);

    void setStyle(BackgroundStyle style);
    void setCutout(const QImage &cutout);
    // The background photo of the photo style; a null image shows the placeholder.
    void setPhoto(const QImage &photo);

    BackgroundStyle style() const { return m_style; }
    bool showsPlaceholder() const { return m_style == BackgroundStyle::photo && m_photo.isNull(); }
    // Where the preview is drawn inside the widget (the rest holds its shadow).
    QRectF frameRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBackground(QPainter &painter, const QRectF &area) const;

    BackgroundStyle m_style = BackgroundStyle::transparent;
    QImage m_cutout;
    QImage m_photo;
};
