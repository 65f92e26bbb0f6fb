// Widgets swapped in nested layouts: the layout's items go with the old widgets.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/WidgetSwap.h"
#include "support/HeapInUse.h"

TEST(WidgetSwap, TheNewWidgetTakesThePlaceAndTheOldOneGoes)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    auto *before = new QWidget;
    auto *old = new QWidget;
    row->addWidget(before);
    row->addWidget(old);
    old->setObjectName(QStringLiteral("swapped"));
    QPointer<QWidget> watched(old);

    auto *replacement = new QWidget;
    WidgetSwap::replace(*column, old, replacement);
    EXPECT_EQ(row->indexOf(replacement), 1);
    EXPECT_EQ(row->indexOf(old), -1);
    EXPECT_EQ(replacement->parentWidget(), &host);
    EXPECT_EQ(host.findChild<QWidget *>(QStringLiteral("swapped")), nullptr);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched);
}

TEST(WidgetSwap, ManySwapsKeepNoLayoutItems)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    QWidget *current = new QWidget;
    row->addWidget(current);
    const auto swap = [&](int times) {
        for (int i = 0; i < times; ++i) {
            auto *next = new QWidget;
            WidgetSwap::replace(*column, current, next);
            current = next;
            // The old widget, then the other posted events: only a full pass lets the queue
            // drop what it delivered.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents();
        }
    };
    swap(100);
    constexpr int swaps = 10000;
    const size_t before = heapBytesInUse();
    swap(swaps);
    // A kept item would hold at least its own size for every swap.
    EXPECT_LT(heapGrowthSince(before), swaps * sizeof(QWidgetItem) / 4);
}
