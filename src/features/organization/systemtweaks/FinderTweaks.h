#pragma once

// The file manager's four settings the tweaks show.
struct FinderTweaks
{
    bool showHiddenFiles = false;
    bool showFileExtensions = false;
    bool showPathInTitle = false;
    bool foldersOnTop = false;

    bool operator==(const FinderTweaks &) const = default;
};
