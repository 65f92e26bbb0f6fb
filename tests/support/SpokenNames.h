#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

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

} // namespace SpokenNames
