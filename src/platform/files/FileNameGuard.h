#pragma once

#include <QString>

// The one check of a file name that comes from outside (a peer, a user's pattern) before a
// file is given that name in a folder of ours.
namespace FileNameGuard {

// A control or format character (U+0000-U+001F, U+007F-U+009F, U+200E, U+202E, ...): such a
// character hides or reorders what a name shows.
bool hasHiddenCharacter(const QString &name);

// A name that stays in its folder and shows what it is: not empty, not hidden (no leading
// dot, which also refuses "." and ".."), no '/' or '\\', at most 255 bytes of UTF-8 and no
// hidden character.
bool isAcceptable(const QString &name);

} // namespace FileNameGuard
