#pragma once

#include <QAbstractButton>

// The drop zone at the top of a batch queue card: a symbol over a line of text in a dashed,
// rounded outline; teal while a drag hovers over the card. A press picks files.
class BatchDropHeader final : public QAbstractButton
{
    Q_OBJECT

public:
    // `idleKey` is the text shown while no drag hovers; `symbol` the system image above it.
    BatchDropHeader(
        const QString &objectName, const QString &idleKey, const QString &symbol, QWidget *parent = nullptr);

    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }
    // The outline's colour now.
    QColor outlineColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshText();

    QString m_idleKey;
    QString m_symbol;
    bool m_targeted = false;
};
