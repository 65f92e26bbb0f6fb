#pragma once

#include <QLatin1String>
#include <QObject>

// The application's one way to quit, as the plug-in sees it. The controller is
// a direct child of the application object with the object name below.
class TerminationControllerAPI
{
public:
    static constexpr QLatin1String objectName {"orvanta-termination-controller"};

    virtual ~TerminationControllerAPI() = default;

    // The object asked before quitting; it implements TerminationDelegate, or is null.
    virtual QObject *delegate() const = 0;
    virtual void setDelegate(QObject *delegate) = 0;
    // Asks the delegate and quits, stays, or waits for its reply.
    virtual void requestTermination() = 0;
    // The delegate's answer after it replied "later"; ignored when none is awaited.
    virtual void replyToApplicationShouldTerminate(bool shouldTerminate) = 0;
};

#define TerminationControllerAPI_iid "app.orvanta.TerminationControllerAPI/1.0"
Q_DECLARE_INTERFACE(TerminationControllerAPI, TerminationControllerAPI_iid)
