#pragma once

#include <QString>

// Accessible names of a media player's controls, already translated.
struct MediaPlayerTexts
{
    QString play;
    QString pause;
    QString position;
};
