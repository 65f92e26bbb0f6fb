#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class PhotoLibraryIndex;

// What opens the preview: the asset shown first and the ones the user can page through.
struct PhotoLibraryPreviewItem
{
    QString identifier;
    QStringList allIdentifiers;
    const QString &id() const { return identifier; }
};

// What the asset preview knows and does, without widgets: the identifiers it pages through, the
// one on screen, its title and, when the caller gives its selection, whether that asset is
// marked for clean-up in that very set. GUI thread only.
class PhotoLibraryAssetPreviewState final : public QObject
{
    Q_OBJECT

public:
    // How a page shows its asset: the zoomable still, the video player or the Live Photo.
    enum class Kind { photo, video, livePhoto };

    // `selectedIDs` (optional) is the caller's set, edited in place; it must outlive the state.
    PhotoLibraryAssetPreviewState(PhotoLibraryIndex &index, const PhotoLibraryPreviewItem &item,
        QSet<QString> *selectedIDs = nullptr, QObject *parent = nullptr);

    // The kind of the asset; an unknown identifier is a photo.
    static Kind kindOf(PhotoLibraryIndex &index, const QString &identifier);

    const QStringList &identifiers() const { return m_identifiers; }
    int currentIndex() const { return m_currentIndex; }
    // Out of range or unchanged: nothing happens.
    void setCurrentIndex(int index);
    // The asset on screen; empty without identifiers.
    QString currentID() const;
    // The position with two or more assets, else the kind of the one on screen.
    QString title() const;
    bool hasMarkToggle() const;
    bool isCurrentMarked() const;
    // Marks or unmarks the asset on screen in the caller's set.
    void toggleMark();

signals:
    // The asset on screen or its mark changed.
    void changed();
    // The caller's set was changed by the toggle.
    void selectionEdited();

private:
    QString currentMediaTypeTitle() const;

    PhotoLibraryIndex &m_index;
    QStringList m_identifiers;
    int m_currentIndex = 0;
    QSet<QString> *m_selectedIDs;
};
