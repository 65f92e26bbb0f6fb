#pragma once

#include <QAccessible>
#include <QAbstractButton>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// What a screen reader reads of one object, through the interface it is given.
namespace SpokenNames {

inline QString name(QObject *object)
{
    QAccessibleInterface *node = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

inline QString value(QObject *object)
{
    QAccessibleInterface *node = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return node ? node->text(QAccessible::Value) : QString();
}

inline QAccessible::State state(QObject *object)
{
    QAccessibleInterface *node = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return node ? node->state() : QAccessible::State();
}

// A photo row's two buttons: the select button checkable, checked when `marked`, named with
// `file`; the preview button named `action` and then the row, with `file`.
inline void expectPhotoRow(
    QAbstractButton *select, QAbstractButton *preview, bool marked, const QString &file, const QString &action)
{
    EXPECT_TRUE(state(select).checkable);
    EXPECT_EQ(state(select).checked, marked);
    EXPECT_TRUE(name(select).contains(file)) << name(select).toStdString();
    EXPECT_TRUE(name(preview).startsWith(action + QStringLiteral(": "))) << name(preview).toStdString();
    EXPECT_TRUE(name(preview).contains(file)) << name(preview).toStdString();
}

} // namespace SpokenNames
