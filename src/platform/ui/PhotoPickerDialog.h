#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoThumbnailCache.h"
#include "platform/threading/CancellationToken.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// Picks images (and videos when asked) from the photo library, newest first, as a grid of
// thumbnails decoded off the GUI thread. Only the items in view and a screen above and below
// exist, with their thumbnails in the shared photo thumbnail cache; what the picker put there
// leaves it when the picker goes. At most `limit` can be chosen; the others are disabled then.
// Never blocks: the library's index is read and brought up to the folder off the GUI thread;
// what the index knows shows first, with a progress line ("photo-picker-progress") until the
// refresh has ended. `picked` carries the chosen paths, in the order they were chosen, when the
// user confirms. Items are named "photo-picker-item-N" (N from 0), their scroll area
// "photo-picker-grid", the confirm button "photo-picker-add". The library folder is named above the grid, or in the
// empty message, next to "photo-picker-folder-choose", which makes another folder the library.
class PhotoPickerDialog final : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString add;
        QString cancel;
        // The message of a folder without photos, and the line naming the folder.
        std::function<QString(const QString &folder)> empty;
        std::function<QString(const QString &folder)> folder;
        // The button that chooses another folder, and the title of its folder dialog.
        QString chooseFolder;
        QString chooseFolderTitle;
        // The progress line while the library is brought up to date, with the files checked so far.
        std::function<QString(qint64 examined)> refreshing;
    };

    struct Request
    {
        Texts texts;
        bool allowsMultiple = false;
        bool includesVideos = false;
        // Only the stills of Live pairs.
        bool livePhotosOnly = false;
        // Only the videos.
        bool videosOnly = false;
        // The most items a multiple pick may hold; no bound when 0.
        int limit = 0;
        // The library folder unless given.
        QString folder;
    };
    using Answer = std::function<void(const QStringList &paths)>;

    PhotoPickerDialog(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent = nullptr,
        bool includesVideos = false, bool livePhotosOnly = false, bool videosOnly = false);
    ~PhotoPickerDialog() override;

    const QStringList &paths() const { return m_paths; }
    QStringList selection() const;
    int limit() const { return m_limit; }
    // Whether the library is still being brought up to date; `listed` follows when it is.
    bool isRefreshing() const { return m_refreshing; }
    const QString &libraryFolder() const { return m_folder; }

    // Makes `folder` the photo library (the setting the library reads) and lists its photos
    // afresh; the selection starts over.
    void setLibraryFolder(const QString &folder);

    // Opens a picker over `parent`, deleted once closed.
    static PhotoPickerDialog *open(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent);
    // Asks window-modally over `receiver`; `done` runs once from the event loop with the chosen
    // paths (empty when cancelled), unless `receiver` is gone by then.
    static void pick(QWidget *receiver, const Request &request, Answer done);
    // The next `pick` answers `paths` without showing anything.
    static void queueAnswer(const QStringList &paths);
    // What the last `pick` listed (tests).
    static std::optional<PhotoLibrary::Listing> lastListing();

Q_SIGNALS:
    void picked(const QStringList &paths);
    // The refreshed library is listed.
    void listed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Lists what the index knows of the folder, then brings it up to date, both off the GUI thread.
    void load();
    // Shows `paths` in a new body, keeping what was chosen among them.
    void showPaths(const QStringList &paths);
    QLabel *progressLine(QWidget *parent);
    void showProgress();
    QPushButton *chooseFolderButton(QWidget *parent);
    // Makes the items in view and a screen around them, and drops the others.
    void showItems();
    QToolButton *makeItem(int index, QWidget *grid);
    void loadThumbnail(int index, QToolButton *item);
    void dropItem(int index);
    void toggled(int index, bool checked);
    void refreshState();

    Texts m_texts;
    QString m_folder;
    PhotoLibrary::Listing m_listing;
    QStringList m_paths;
    // The items that exist, by their index in `m_paths`.
    QHash<int, QToolButton *> m_items;
    QHash<int, CancellationToken> m_loads;
    PhotoThumbnailCache m_thumbnails;
    QList<int> m_order;
    int m_limit;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QPushButton *m_addButton = nullptr;
    QLabel *m_progress = nullptr;
    bool m_refreshing = false;
    bool m_shown = false;
    qint64 m_examined = 0;
    quint64 m_generation = 0;
    CancellationToken m_refreshToken;
};
