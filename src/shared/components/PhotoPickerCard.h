#pragma once

#include <QAbstractButton>
#include <QColor>

// The large coloured row a tool screen offers for taking images from the photo library. It
// holds no selection: the screen connects `clicked` to its own picker and handles what is
// picked. Title and subtitle are read as one element.
class PhotoPickerCard final : public QAbstractButton
{
    Q_OBJECT

public:
    // `title` and `subtitle` are localization keys or ready texts.
    PhotoPickerCard(const QString &title, const QString &subtitle, const QColor &tint, QWidget *parent = nullptr);

    QString titleText() const { return m_title; }
    // A new title (a localization key or a ready text), as when the picked input changes.
    void setTitle(const QString &title);
    QString subtitleText() const { return m_subtitle; }
    // A new subtitle (a localization key or a ready text), as when the count of picked items changes.
    void setSubtitle(const QString &subtitle);
    const QColor &tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF cardRect() const;

    QString m_title;
    QString m_subtitle;
    QColor m_tint;
};
