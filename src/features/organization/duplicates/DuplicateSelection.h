#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "features/organization/duplicates/DuplicateGroup.h"

// The duplicate finder's selection rules over a set of selected file ids: keep-one strategies,
// the per-file toggle that never selects a whole group, the badges and the totals.
namespace DuplicateSelection {

enum class Strategy { keepOldest, keepNewest, keepShortestPath };

// In every group of two or more files, all but the first by the strategy's order (ties keep
// group order), never a file kept by default (other hard links, a package's, a locked folder's),
// which is kept in the first one's place; earlier selections are dropped.
QSet<QString> keepOne(const QList<DuplicateGroup> &groups, Strategy strategy);

enum class Toggle { deselected, selected, refused };
// Deselects `id`, or selects it unless that would leave no file of `group` unselected.
Toggle toggle(QSet<QString> &selected, const QString &id, const DuplicateGroup &group);

// The first file in group order with no other strictly older (newer); nothing for an empty group.
std::optional<qsizetype> oldestIndex(const DuplicateGroup &group);
std::optional<qsizetype> newestIndex(const DuplicateGroup &group);

// The bytes a trash of the selection frees: files with other hard links free nothing.
qint64 selectedBytes(const QList<DuplicateGroup> &groups, const QSet<QString> &selected);
qint64 totalWastedBytes(const QList<DuplicateGroup> &groups);
qint64 duplicateFileCount(const QList<DuplicateGroup> &groups);

// User-perceived characters (extended grapheme clusters) of `text`.
qsizetype graphemeLength(const QString &text);

} // namespace DuplicateSelection
