#pragma once

#include <QLabel>

// A one-line plain-text label that shortens its text in the middle to the width it gets; the
// whole text stays its accessible name, and its tooltip while shortened.
class MiddleElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_fullText;
};
