#pragma once

#include <QWidget>

// The blue bar of the document import button as a plain label, for a place where another
// control does the pressing. It lets clicks through to that control.
class DocumentImportActionLabel final : public QWidget
{
    Q_OBJECT

public:
    DocumentImportActionLabel(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    QString titleText() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_systemImage;
};
