#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class PhotoLibraryIndex;
class PhotoLibraryThumbnail;
class QPushButton;
class QWidget;

// The two hit areas of a photo row: its thumbnail as the preview button, with a layer above it
// that the row paints (badges, or the placeholder without an index), and the wide button that
// marks the photo.
struct PhotoRowButtons
{
    QPushButton *preview = nullptr;
    QPushButton *select = nullptr;
    PhotoLibraryThumbnail *thumbnail = nullptr; // none without an index
    QWidget *badge = nullptr;
    QString fileName; // the photo's file name

    // Names the buttons for a screen reader: the select button by `spoken`, a check box checked
    // while the photo is marked, and the preview by the photo's file and `date`.
    void describe(const QStringList &spoken, bool marked, const QString &date) const;

    static PhotoRowButtons make(QWidget *row, PhotoLibraryIndex *index, const QString &id,
        std::function<void()> preview, std::function<void()> action);
    // The thumbnail a `side` square at the row's left, centred, rounded by `cornerRadius`; the
    // select button the rest of the row after `spacing`.
    void place(const QRect &row, int side, int spacing, int cornerRadius) const;
};
