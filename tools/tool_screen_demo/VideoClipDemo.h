#pragma once

#include <QStringList>

// `tool_screen_demo video-clip FILE [SECONDS] [WIDTHxHEIGHT]`: writes a movie of a sunset scene
// with a ball crossing it (15 frames a second) for the video screens, and ends.
int writeVideoClip(const QStringList &arguments);
