#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One file of a Live Photo as the library lists it.
struct LivePhotoResource
{
    enum class Type { photo = 1, fullSizePhoto = 5, pairedVideo = 9, fullSizePairedVideo = 10, other = 0 };
    Type type = Type::other;
    QString originalFilename; // the name it was recorded under
    QString path;             // where its bytes are
};

// A picked Live Photo, in the shapes it can be handed over as. Each loader gives nothing when
// the item does not come in that shape or the load fails.
class LivePhotoPickerItem
{
public:
    virtual ~LivePhotoPickerItem() = default;
    // A bundle: a folder holding the still and the movie, or a single file, copied for us.
    virtual std::optional<QString> loadBundle() = 0;
    // The Live Photo object: its resources.
    virtual std::optional<std::vector<LivePhotoResource>> loadLivePhoto() = 0;
    // The movie alone, copied for us.
    virtual std::optional<QString> loadMovie() = 0;
    // The still's bytes.
    virtual std::optional<QByteArray> loadData() = 0;
    // The library identifier of the asset.
    virtual std::optional<QString> itemIdentifier() const = 0;
};
