#pragma once

#include <QObject>

// The answers to "may the application quit now?".
enum class TerminateReply {
    cancel = 0, // keep running
    now = 1,    // quit at once
    later = 2,  // the delegate replies through the controller when it has decided
};

// Decides whether the application may quit. Implemented by a QObject that the
// termination controller holds as its delegate.
class TerminationDelegate
{
public:
    virtual ~TerminationDelegate() = default;
    virtual TerminateReply applicationShouldTerminate() = 0;
};

#define TerminationDelegate_iid "app.orvanta.TerminationDelegate/1.0"
Q_DECLARE_INTERFACE(TerminationDelegate, TerminationDelegate_iid)
