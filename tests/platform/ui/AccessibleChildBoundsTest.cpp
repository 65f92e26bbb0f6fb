// Qt's widget interfaces that list their parts, asked for a child outside the list as a client
// with a stale count asks: none, while the parts inside the list stay as Qt gives them.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QStandardItemModel *rowsModel(QObject *parent)
{
    auto *model = new QStandardItemModel(3, 2, parent);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("cell %1 %2").arg(row).arg(column)));
    }
    return model;
}

struct Listing
{
    const char *name;
    QAccessible::Role role;
    std::function<QWidget *(QWidget *)> make;
};

} // namespace

TEST(AccessibleChildBounds, ChildrenOutsideTheListAreNoneAndThoseInsideStayQts)
{
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    const std::vector<Listing> listings {
        {"scroll area with both scroll bars", QAccessible::Client,
            [](QWidget *window) {
                auto *area = new QScrollArea(window);
                auto *content = new QLabel(QStringLiteral("content"));
                content->setFixedSize(2000, 2000);
                area->setWidget(content);
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                area->setCornerWidget(new QLabel(QStringLiteral("corner")));
                return area;
            }},
        {"table view", QAccessible::Table,
            [](QWidget *window) {
                auto *table = new QTableView(window);
                table->setModel(rowsModel(table));
                return table;
            }},
        {"list view", QAccessible::List,
            [](QWidget *window) {
                auto *list = new QListView(window);
                list->setModel(rowsModel(list));
                return list;
            }},
        {"tab bar", QAccessible::PageTabList,
            [](QWidget *window) {
                auto *tabs = new QTabBar(window);
                tabs->addTab(QStringLiteral("one"));
                tabs->addTab(QStringLiteral("two"));
                return tabs;
            }},
        {"menu", QAccessible::PopupMenu,
            [](QWidget *window) {
                auto *menu = new QMenu(window);
                menu->addAction(QStringLiteral("first"));
                menu->addAction(QStringLiteral("second"));
                return menu;
            }},
        {"combo box", QAccessible::ComboBox,
            [](QWidget *window) {
                auto *box = new QComboBox(window);
                box->addItems({QStringLiteral("a"), QStringLiteral("b")});
                return box;
            }},
        {"tool button with a menu", QAccessible::ButtonMenu,
            [](QWidget *window) {
                auto *button = new QToolButton(window);
                button->setText(QStringLiteral("menu"));
                button->setPopupMode(QToolButton::InstantPopup);
                auto *menu = new QMenu(button);
                menu->addAction(QStringLiteral("item"));
                button->setMenu(menu);
                return button;
            }},
    };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    std::vector<QWidget *> widgets;
    for (const Listing &listing : listings) {
        QWidget *widget = listing.make(&window);
        if (!qobject_cast<QMenu *>(widget))
            layout->addWidget(widget);
        widgets.push_back(widget);
    }
    window.resize(400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (std::size_t i = 0; i < listings.size(); ++i) {
        SCOPED_TRACE(listings[i].name);
        QWidget *widget = widgets[i];
        // The viewport asked first, as a client may meet it before the view.
        if (auto *view = qobject_cast<QAbstractScrollArea *>(widget))
            QAccessible::queryAccessibleInterface(view->viewport());
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->object(), widget);
        EXPECT_EQ(node->role(), listings[i].role);
        const int count = node->childCount();
        for (const int index : {-1, count, count + 1, -2})
            EXPECT_EQ(node->child(index), nullptr) << index;
        for (int index = 0; index < count; ++index) {
            QAccessibleInterface *child = node->child(index);
            ASSERT_NE(child, nullptr) << index;
            EXPECT_EQ(node->indexOfChild(child), index);
            EXPECT_EQ(child->parent(), node) << index;
        }
    }
    // The scroll area's parts in Qt's order: the viewport, the shown scroll bars, the corner.
    auto *area = static_cast<QScrollArea *>(widgets[0]);
    QAccessibleInterface *areaNode = QAccessible::queryAccessibleInterface(area);
    ASSERT_EQ(areaNode->childCount(), 4);
    EXPECT_EQ(areaNode->child(0)->object(), area->viewport());
    EXPECT_EQ(areaNode->child(1)->object(), area->horizontalScrollBar()->parentWidget());
    EXPECT_EQ(areaNode->child(2)->object(), area->verticalScrollBar()->parentWidget());
    EXPECT_EQ(areaNode->child(3)->object(), area->cornerWidget());
    // A hidden scroll bar leaves the list at once; its old place is asked for.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setCornerWidget(nullptr);
    EXPECT_EQ(areaNode->childCount(), 2);
    EXPECT_EQ(areaNode->child(2), nullptr);
    EXPECT_EQ(areaNode->child(3), nullptr);
    // The interfaces go with their widgets.
    const QAccessible::Id id = QAccessible::uniqueId(areaNode);
    delete area;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    QAccessible::setActive(wasActive);
}
