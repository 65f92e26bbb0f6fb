#pragma once

#include <QString>

// The arithmetic of the video bar: its times and its track.
namespace VideoPlaybackProgressHelper {

// "mm:ss" under an hour, else "hh:mm:ss" with the hours in full; rounded to the nearest
// second, halves up. Negative, infinite and not-a-number seconds give "00:00".
QString formatTime(double seconds);

// The time under a finger at `x` on a track `trackWidth` wide: clamp(x / width, 0, 1) × duration.
double scrubTime(double x, double trackWidth, double duration);

// How full the track is at `time`: durations of 0.1 s or less count as 0.1 s, the result lies
// in 0 … 1, and a duration that is not a number gives 0.
double trackFraction(double time, double duration);

} // namespace VideoPlaybackProgressHelper
