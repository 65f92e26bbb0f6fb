#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QWidget>

#include "features/documents/imagestopdf/ImageToPDFPageList.h"

class QLabel;
class QVBoxLayout;

// The page list of the images-to-PDF screen: the count, the order buttons (by name, reversed,
// clear all) and one row per page with its thumbnail, number, name and move and remove buttons.
// It shows the pages it is given and reports what the user asks for.
class ImageToPDFPageListCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize thumbnailSize {44, 56};

    explicit ImageToPDFPageListCard(QWidget *parent = nullptr);

    void setPages(const QList<ImageToPDFPageList::Page> &pages);

    // The image at `path` scaled to fill the thumbnail at `devicePixelRatio`, rounded; a
    // null image when the file is no image. Callable from any thread.
    static QImage thumbnail(const QString &path, qreal devicePixelRatio);

Q_SIGNALS:
    void sortByNameRequested();
    void reverseRequested();
    void clearRequested();
    void moveUpRequested(int index);
    void moveDownRequested(int index);
    void removeRequested(int index);

private:
    QWidget *row(int index, int count, const ImageToPDFPageList::Page &page);
    void loadThumbnails(const QStringList &paths);
    void showThumbnails();

    QLabel *m_countLabel = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowWidgets;
    QHash<QString, QLabel *> m_thumbnailLabels;
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_loading;
};
