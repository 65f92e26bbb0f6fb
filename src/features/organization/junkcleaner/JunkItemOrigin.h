#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/files/EntryFacts.h"

// Where a scan found an item and what was there: the folder its listing started from, the names
// leading from that folder to the item (the item's own name last), the facts of that folder and
// of each folder on the way, and the facts of the item itself. The cleaning reaches the item
// again by these names only, and only while every fact still holds.
struct JunkItemOrigin
{
    QString root;
    QStringList steps;
    QList<EntryFacts> folders; // the root first; one for each step but the last
    EntryFacts item;

    // What is at `root` + `steps` now, reached without following a link below `root`; nothing
    // when it cannot be reached.
    static std::optional<JunkItemOrigin> observe(const QString &root, const QStringList &steps);

    bool operator==(const JunkItemOrigin &other) const = default;
};
