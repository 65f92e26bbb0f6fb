#pragma once

#include <QString>

// Seconds as "mm:ss" below an hour and "hh:mm:ss" from an hour on.
QString formattedSeconds(int seconds);
