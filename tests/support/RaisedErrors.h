#pragma once

#include <QObject>

#include "core/services/processing/ErrorChannel.h"

// Calls `seen` with each error raised on `channel` from now on (a clear calls nothing), as a
// state's failure signal once reached its slot.
template <typename Seen> QMetaObject::Connection onRaisedError(ErrorChannel &channel, Seen seen)
{
    return QObject::connect(&channel, &ErrorChannel::changed, &channel, [&channel, seen] {
        if (channel.error())
            seen(*channel.error());
    });
}
