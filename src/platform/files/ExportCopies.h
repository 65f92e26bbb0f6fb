#pragma once

#include <QString>
#include <QStringList>

// Copies of files saved into a folder the user chose: each written under a temporary name in
// that folder and renamed when complete, never replacing anything already there.
namespace ExportCopies {

struct Result
{
    // Every source was copied.
    bool succeeded = false;
    // Where the copies are, in the order of the sources; empty when the export failed.
    QStringList writtenPaths;
    // What went wrong, for logs; empty on success.
    QString failure;
};

// The name for `fileName` at the given attempt: the name itself at 1, then "photo 2.png",
// "photo 3.png", ... (the number goes before the last extension).
QString candidateName(const QString &fileName, int attempt);

// Copies every file of `sources` into `folder`; a folder is copied with the folders and regular
// files inside it (links are left out), under a hidden name until it is complete. A name already taken in the folder
// (by an earlier file or by one of these copies) gets the next free number. All or nothing: when any copy fails, the
// copies this call made and its temporary files are removed again. Blocking; call it off the GUI thread.
Result copyInto(const QStringList &sources, const QString &folder);

} // namespace ExportCopies
