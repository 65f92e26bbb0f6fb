#pragma once

#include <QString>

// Where the photo review screens read and keep things (tests bring folders of their own).
struct BlurPhotoReviewEnvironment
{
    QString root;
    QString indexPath;
    QString storeFolder;
    QString trashRoot;

    // The user's library, its index, the saved scans and the home trash.
    static BlurPhotoReviewEnvironment standard();
};
