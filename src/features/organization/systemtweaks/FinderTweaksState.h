#pragma once

// The file manager's four settings the tweaks show.
struct FinderTweaksState
{
    bool showHiddenFiles = false;
    bool showFileExtensions = false;
    bool showPathInTitle = false;
    bool foldersOnTop = false;

    bool operator==(const FinderTweaksState &) const = default;
};
