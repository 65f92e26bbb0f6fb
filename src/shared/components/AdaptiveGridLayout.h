#pragma once

#include <QLayout>
#include <QList>

// A grid with as many columns as fit at least `minimumColumnWidth` wide; the
// columns share the width up to `maximumColumnWidth` each and the grid is
// centred. Each row is as tall as its tallest item.
class AdaptiveGridLayout final : public QLayout
{
    Q_OBJECT

public:
    AdaptiveGridLayout(int minimumColumnWidth, int maximumColumnWidth, int spacing, QWidget *parent = nullptr);
    ~AdaptiveGridLayout() override;

    // Columns for a width.
    static int columnCount(int width, int minimumColumnWidth, int spacing);
    int columnCount(int width) const;
    // Columns of the last arrangement.
    int columnsInUse() const { return m_columnsInUse; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minimum;
    int m_maximum;
    int m_gap;
    mutable int m_columnsInUse = 0; // written only when arranging for real
};
