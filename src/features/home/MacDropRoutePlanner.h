#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// What kind of files a drop on the home screen holds, and the tools offered
// for that kind. Looks only at file-name extensions, never at the files.
class MacDropRoutePlanner final
{
public:
    enum class FileKind {
        image,
        pdf,
        video,
        other,
    };

    // One kind for the whole list: `other` for a mixture, nothing recognised or no file.
    static FileKind classify(const QList<QUrl> &urls);
    // The tools for the kind of `urls`, in the order they are offered; never empty.
    static QStringList suggestedToolIDs(const QList<QUrl> &urls);
    static QStringList suggestedToolIDs(FileKind kind);

    MacDropRoutePlanner() = delete;
};
