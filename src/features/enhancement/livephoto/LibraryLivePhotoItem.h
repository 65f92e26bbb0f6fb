#pragma once

#include "features/enhancement/livephoto/LivePhotoPickerItem.h"

// A Live pair of the folder library picked by its still: it loads as a Live Photo object
// (the still, then the movie), as the movie with the still's bytes, or by its identifier, and
// never as a bundle. Everything is looked up through the library's index.
class LibraryLivePhotoItem final : public LivePhotoPickerItem
{
public:
    LibraryLivePhotoItem(QString libraryFolder, const QString &stillPath);

    std::optional<QString> loadBundle() override;
    std::optional<std::vector<LivePhotoResource>> loadLivePhoto() override;
    std::optional<QString> loadMovie() override;
    std::optional<QByteArray> loadData() override;
    std::optional<QString> itemIdentifier() const override;

private:
    // The still's and the movie's files; nothing unless the identifier is a Live pair.
    std::optional<std::pair<QString, QString>> pair() const;

    QString m_libraryFolder;
    std::optional<QString> m_identifier;
};
