#pragma once

#include <QObject>

#include <functional>

#include "core/services/processing/ErrorChannel.h"

// Calls `raised` with each error raised on `channel`, as it is raised; a clear calls nothing.
inline QMetaObject::Connection onRaised(ErrorChannel &channel, std::function<void(const ProcessingError &)> raised)
{
    return QObject::connect(&channel, &ErrorChannel::changed, &channel, [&channel, raised = std::move(raised)] {
        if (channel.error())
            raised(*channel.error());
    });
}
