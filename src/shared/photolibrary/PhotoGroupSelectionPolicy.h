#pragma once

#include <QSet>
#include <QString>

#include <vector>

// Turns the photos the user keeps into the photos to delete, never emptying a group.
namespace PhotoGroupSelectionPolicy {

// Every identifier of the groups except the kept ones; a group in which nothing is kept keeps
// its first identifier. Kept identifiers outside every group are ignored.
QSet<QString> deletionIDs(const std::vector<std::vector<QString>> &groups, const QSet<QString> &retaining);

} // namespace PhotoGroupSelectionPolicy
