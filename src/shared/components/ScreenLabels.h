#pragma once

#include <QString>

// The labels the tool screens build again and again are in PlainTextLabel.h.
#include "shared/components/PlainTextLabel.h"

// A byte count as file sizes are shown, in the application's language.
QString fileSizeText(qint64 bytes);
