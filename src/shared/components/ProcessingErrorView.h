#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/services/processing/ProcessingError.h"

// How a tool screen reports a failed run. The view itself is invisible; when it is first shown
// it opens a modal alert with the error's text (and its detail, smaller, below it) and records one "tool_error" usage
// event for the screen's tool (the "analyticsToolID" property of the view or an ancestor; none, no event). However the
// alert closes, `dismiss` runs once; hosts clear their error there and build a new view for the next error.
class ProcessingErrorView final : public QWidget
{
    Q_OBJECT

public:
    using Recorder = std::function<void(UsageAnalyticsKind kind, const std::optional<QString> &toolID)>;

    // `recorder` receives the usage event; by default the shared usage service records it.
    ProcessingErrorView(const ProcessingError &error, std::function<void()> dismiss,
        Recorder recorder = defaultRecorder(), QWidget *parent = nullptr);
    ~ProcessingErrorView() override;

    static Recorder defaultRecorder();
    // A screen's error: replaces `previous` (when any) with a new view named `objectName` inside
    // `host`, shown at once when the host is; `dismissed` runs once the alert closes, unless the
    // host is gone by then.
    static ProcessingErrorView *replace(ProcessingErrorView *previous, const ProcessingError &error,
        const QString &objectName, QWidget *host, std::function<void()> dismissed);
    // Takes a screen's error view away (later, as Qt deletes) and forgets it.
    static void remove(QPointer<ProcessingErrorView> &view);
    // The tool identifier usage events of `widget` count under: the nearest non-empty
    // "analyticsToolID" property of it or its ancestors.
    static std::optional<QString> analyticsToolID(const QWidget *widget);

    const ProcessingError &error() const { return m_error; }
    // The open alert, or null.
    QDialog *alert() const { return m_alert; }
    bool isPresented() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void present();
    void alertClosed();

    ProcessingError m_error;
    std::function<void()> m_dismiss;
    Recorder m_recorder;
    QPointer<QDialog> m_alert;
    bool m_hasPresented = false;
    bool m_hasDismissed = false;
};
