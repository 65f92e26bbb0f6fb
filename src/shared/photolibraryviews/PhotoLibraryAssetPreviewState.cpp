/*
 * Keeps a fixed list of identifiers, an index into it and a pointer to the caller's selection, and
 * derives title, kind and mark from them on each call. Changes come in through setCurrentIndex and
 * toggleMark, which store first and emit afterwards, so a listener that reads back sees the new
 * values.
 */
#include "shared/photolibraryviews/PhotoLibraryAssetPreviewState.h"

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/photos/PhotoLibraryIndex.h"

// An identifier missing from the list gives -1 from indexOf, which is raised to 0: the preview
// opens on the first asset. Of duplicates, the first is taken.
PhotoLibraryAssetPreviewState::PhotoLibraryAssetPreviewState(
    PhotoLibraryIndex &index, const PhotoLibraryPreviewItem &item, QSet<QString> *selectedIDs, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_identifiers(item.allIdentifiers)
    , m_currentIndex(std::max<qsizetype>(0, item.allIdentifiers.indexOf(item.identifier)))
    , m_selectedIDs(selectedIDs)
{ }

PhotoLibraryAssetPreviewState::Kind PhotoLibraryAssetPreviewState::kindOf(
    PhotoLibraryIndex &index, const QString &identifier)
{
    const auto asset = index.asset(identifier);
    // Video is tested first, so a video that has a pair identifier still counts as a video.
    if (asset && asset->kind == PhotoLibraryAsset::Kind::video)
        return Kind::video;
    if (asset && asset->livePairIdentifier)
        return Kind::livePhoto;
    return Kind::photo;
}

void PhotoLibraryAssetPreviewState::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_identifiers.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit changed();
}

QString PhotoLibraryAssetPreviewState::currentID() const
{
    if (m_identifiers.isEmpty())
        return {};
    return m_currentIndex >= 0 && m_currentIndex < m_identifiers.size() ? m_identifiers[m_currentIndex]
                                                                        : m_identifiers.first();
}

QString PhotoLibraryAssetPreviewState::currentMediaTypeTitle() const
{
    const QString id = currentID();
    // An asset the index does not know gets no title; kindOf alone would have called it a photo.
    if (id.isEmpty() || !m_index.asset(id))
        return {};
    switch (kindOf(m_index, id)) {
    case Kind::video:
        return AppLocalization::string(QStringLiteral("photo.video-preview.title"));
    case Kind::livePhoto:
        return AppLocalization::string(QStringLiteral("photo.live-photo.title"));
    case Kind::photo:
        break;
    }
    return AppLocalization::string(QStringLiteral("photo.preview.title"));
}

QString PhotoLibraryAssetPreviewState::title() const
{
    if (m_identifiers.size() < 2)
        return currentMediaTypeTitle();
    // The index counts from 0 and the title from 1: index 0 of 3 reads "1 / 3".
    return QStringLiteral("%1 / %2").arg(m_currentIndex + 1).arg(m_identifiers.size());
}

bool PhotoLibraryAssetPreviewState::hasMarkToggle() const
{
    return m_selectedIDs && !currentID().isEmpty();
}

bool PhotoLibraryAssetPreviewState::isCurrentMarked() const
{
    // hasMarkToggle comes first because it also rules out a null set.
    return hasMarkToggle() && m_selectedIDs->contains(currentID());
}

void PhotoLibraryAssetPreviewState::toggleMark()
{
    if (!hasMarkToggle())
        return;
    const QString id = currentID();
    // remove returns true when the id was in the set, so a marked asset is unmarked and the insert
    // is skipped.
    if (!m_selectedIDs->remove(id))
        m_selectedIDs->insert(id);
    // Views refresh before the owner of the selection hears of the edit.
    emit changed();
    emit selectionEdited();
}

#include "moc_PhotoLibraryAssetPreviewState.cpp"
