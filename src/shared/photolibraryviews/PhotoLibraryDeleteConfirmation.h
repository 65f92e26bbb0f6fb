#pragma once

#include <QSet>
#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>

#include "platform/threading/BackgroundCall.h"
#include "shared/photolibrary/PhotoLibraryActions.h"

class PhotoLibraryIndex;
class QObject;
class QWidget;

namespace PhotoLibraryDeleteConfirmation {

// The answer of one deletion: what was trashed and what changed since the library was read, or
// the error (PhotoLibraryDeleteDeclined when the user said no, FileOperationError when a move
// failed and was undone).
using Done = std::function<void(const PhotoLibraryDeleteResult &result, std::exception_ptr error)>;

// Asks the user, with the count and size of what goes, then trashes the library's assets of
// `ids` on `pool`. Nothing that could go: `done` gets the changed ones and nothing is asked.
// `done` runs once, from the event loop of `context`'s thread, and never once `context` is gone.
void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    QObject *context, Done done, QThreadPool *pool = &BackgroundCall::sharedPool());

} // namespace PhotoLibraryDeleteConfirmation
