#pragma once

#include <QSet>
#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>

class PhotoLibraryIndex;
class QObject;
class QWidget;

namespace PhotoLibraryDeleteConfirmation {

// The answer of one deletion: the number trashed, or the error (PhotoLibraryDeleteDeclined
// when the user said no, FileOperationError when a move failed and was undone).
using Done = std::function<void(int deleted, std::exception_ptr error)>;

// Asks the user, with the count and size of what goes, then trashes the library's assets of
// `ids` on `pool`. Nothing found: `done` gets 0 and nothing is asked. `done` runs once, from the
// event loop of `context`'s thread, and never once `context` is gone.
void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    QObject *context, Done done, QThreadPool *pool = QThreadPool::globalInstance());

} // namespace PhotoLibraryDeleteConfirmation
