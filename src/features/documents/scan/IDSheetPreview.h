#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "features/documents/scan/IDDocumentLayout.h"

// The A4 sheet as the export will draw it: white, cards stretched into their rectangles,
// each watermarked, the selected one outlined. A press and drag on a card reports the
// translation in sheet fractions.
class IDSheetPreview final : public QWidget
{
    Q_OBJECT

public:
    struct Card
    {
        QImage image;
        QRectF rect;
    };

    explicit IDSheetPreview(QWidget *parent = nullptr);

    void setContent(
        const QList<Card> &cards, int selected, const QString &watermark, const IDWatermarkSettings &settings);
    // The sheet's rectangle in widget pixels, fitted at 210:297.
    QRectF sheetRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // A drag of card `index` moved by `translation` (sheet fractions) since its press.
    void cardDragged(int index, QPointF translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<Card> m_cards;
    int m_selected = -1;
    QString m_watermark;
    IDWatermarkSettings m_settings;
    int m_dragging = -1;
    QPointF m_pressPosition;
};

// One card with the watermark, as it will print.
class IDWatermarkPreview final : public QWidget
{
public:
    static constexpr int maximumWidth = 200;

    explicit IDWatermarkPreview(QWidget *parent = nullptr);
    void setContent(const QImage &image, const QString &watermark, const IDWatermarkSettings &settings);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_watermark;
    IDWatermarkSettings m_settings;
};
