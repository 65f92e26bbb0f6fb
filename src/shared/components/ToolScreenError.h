#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ProcessingErrorView.h"

class ErrorChannel;
class QWidget;

// The error a screen shows and the view presenting it. `show` keeps the error and puts up a new
// view named `objectName` inside `host` in place of any earlier one; closing its alert, or
// `clear`, forgets both, and closing the alert then runs `dismissed` (a state that holds the
// error clears its own there). Lives as long as `host` (a member of it).
class ToolScreenError final
{
public:
    ToolScreenError(QWidget *host, QString objectName, std::function<void()> dismissed = {});
    // Shows the error of a state's `channel` as it changes, a fresh one each time it is raised;
    // closing the alert clears the channel. `channel` outlives `host`.
    ToolScreenError(QWidget *host, QString objectName, ErrorChannel &channel);
    ToolScreenError(const ToolScreenError &) = delete;
    ToolScreenError &operator=(const ToolScreenError &) = delete;

    void show(const ProcessingError &error);
    void clear();
    // Follows a state's error: shows `error` unless that very error is on show already,
    // clears for none. `fresh`: a run just ended with `error`, so it is shown again even when
    // unchanged.
    void follow(const std::optional<ProcessingError> &error, bool fresh = false);

    const std::optional<ProcessingError> &error() const { return m_error; }
    ProcessingErrorView *view() const { return m_view; }

private:
    QWidget *m_host;
    QString m_objectName;
    std::function<void()> m_dismissed;
    std::optional<ProcessingError> m_error;
    QPointer<ProcessingErrorView> m_view;
};
