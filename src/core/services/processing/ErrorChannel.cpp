/*
 * Holds the error and signals changes; clearing an empty channel signals nothing.
 */
#include "core/services/processing/ErrorChannel.h"

void ErrorChannel::raise(const ProcessingError &error)
{
    m_error = error;
    Q_EMIT changed();
}

void ErrorChannel::clear()
{
    if (!m_error)
        return;
    m_error.reset();
    Q_EMIT changed();
}
