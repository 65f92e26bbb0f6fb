#pragma once

#include <QWidget>

class QAbstractButton;

// The result card's two-segment switch between the result ("result.effect", first) and the
// original ("result.original").
class ResultCompareSwitch final : public QWidget
{
    Q_OBJECT

public:
    explicit ResultCompareSwitch(bool showsOriginal, QWidget *parent = nullptr);

    bool showsOriginal() const { return m_showsOriginal; }
    void setShowsOriginal(bool showsOriginal);

    // Object names "result-compare-effect" and "result-compare-original".
    QAbstractButton *effectSegment() const { return m_effect; }
    QAbstractButton *originalSegment() const { return m_original; }

Q_SIGNALS:
    void showsOriginalChanged(bool showsOriginal);

private:
    bool m_showsOriginal;
    QAbstractButton *m_effect;
    QAbstractButton *m_original;
};
