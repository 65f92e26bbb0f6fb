#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "shared/components/ToolWaitRequest.h"

class ToolWaitOverlay;

// Wraps a screen's content so the screen can wait: while `toolWaiting` is active the content is
// disabled, keyboard focus is given up and the wait overlay covers it. The overlay is a sibling
// of the content, so its cancel button stays usable. Nothing here ends a wait: the screen calls
// `toolWaiting(false)` when its work is over, cancelled or not.
class ToolWaitHost final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolWaitHost(QWidget *content, QWidget *parent = nullptr);

    // Applied whenever the screen's working state or progress changes; the overlay always shows
    // the latest request.
    void toolWaiting(bool active, const ToolWaitRequest &request = {});

    bool isWaiting() const { return m_active; }
    // True when any host inside `screen` waits.
    static bool anyWaiting(const QWidget *screen);
    // Hides `button` while any host inside `screen` waits.
    static void hideWhileWaiting(QWidget *button, QWidget *screen);
    // The event every ancestor of a host receives when the host starts or stops waiting, so a
    // window-wide owner learns of screens it did not build itself.
    static QEvent::Type waitingChangedEventType();
    QWidget *content() const { return m_content; }
    ToolWaitOverlay *overlay() const { return m_overlay; }

signals:
    // The navigation hides its back button and refuses to leave the screen while waiting.
    void waitingChanged(bool waiting);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dropFocus();

    QPointer<QWidget> m_content;
    ToolWaitOverlay *m_overlay;
    bool m_active = false;
    bool m_contentWasEnabled = true;
};
