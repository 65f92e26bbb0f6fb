// A spoken value on a scroll canvas: told as the value and, unless the canvas has one of its own,
// as the description, which a bridge announces; no child is answered outside its parts.
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/components/AccessibleValue.h"

TEST(AccessibleValue, IsToldAsTheDescriptionAndNoChildIsOutsideTheParts)
{
    QScrollArea area;
    AccessibleValue::set(&area, QStringLiteral("Zoom 100%"));
    auto *content = new QLabel(QStringLiteral("picture"));
    content->setFixedSize(1500, 1500);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    AccessibleValue::set(&area, QStringLiteral("Zoom 250%"));

    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Graphic);
    EXPECT_EQ(node->valueInterface(), nullptr);
    EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("Zoom 250%"));
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("Zoom 250%"));
    area.setAccessibleDescription(QStringLiteral("Preview"));
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("Preview"));

    const int count = node->childCount();
    EXPECT_GT(count, 0);
    for (const int index : {-1, count, count + 1})
        EXPECT_EQ(node->child(index), nullptr) << index;
}
