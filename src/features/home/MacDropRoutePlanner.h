#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include "shared/DroppedFileKind.h"

// What kind of files a drop on the home screen holds, and the tools offered
// for that kind, as the tools registered them. Looks only at file-name extensions, never at the files.
class MacDropRoutePlanner final
{
public:
    using FileKind = DroppedFileKind;

    // One kind for the whole list: `other` for a mixture, nothing recognised or no file.
    static FileKind classify(const QList<QUrl> &urls);
    // The tools for the kind of `urls`, in the order they are offered; never empty once the
    // tools are registered.
    static QStringList suggestedToolIDs(const QList<QUrl> &urls);
    static QStringList suggestedToolIDs(FileKind kind);

    MacDropRoutePlanner() = delete;
};
