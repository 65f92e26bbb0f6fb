#pragma once

#include <QSet>
#include <QString>

#include <exception>
#include <functional>

class PhotoLibraryIndex;
class QWidget;

namespace PhotoLibraryDeleteConfirmation {

// The answer of one deletion: the number trashed, or the error (PhotoLibraryDeleteDeclined
// when the user said no, FileOperationError when a move failed and was undone).
using Done = std::function<void(int deleted, std::exception_ptr error)>;

// Asks the user, with the count and size of what goes, then trashes the library's assets of
// `ids`. Nothing found: `done` gets 0 and nothing is asked. `done` runs once, from the event loop.
void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    Done done);

} // namespace PhotoLibraryDeleteConfirmation
