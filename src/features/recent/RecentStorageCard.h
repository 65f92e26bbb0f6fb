#pragma once

#include <QWidget>

#include "features/recent/RecentStorageBreakdown.h"

// The storage summary of the history: how many results are kept and how much space they take,
// with a bar and a legend broken down by category.
class RecentStorageCard final : public QWidget
{
    Q_OBJECT

public:
    RecentStorageCard(int fileCount, const RecentStorageBreakdown::Sizes &sizes, QWidget *parent = nullptr);
};

// The bar of the storage card, 8 points high.
class RecentStorageBar final : public QWidget
{
    Q_OBJECT

public:
    explicit RecentStorageBar(const RecentStorageBreakdown::Sizes &sizes, QWidget *parent = nullptr);

    QList<RecentStorageBreakdown::Segment> segments() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RecentStorageBreakdown::Sizes m_sizes;
};
