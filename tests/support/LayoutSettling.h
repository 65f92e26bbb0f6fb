#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QScrollBar>

// Whether the widgets' layout comes to rest: the posted events are run pass after pass, and a
// layout at rest shows or hides no scroll bar for a few passes in a row. A layout that never
// settles fails within the passes, or, where one pass never returns, meets the processor-time
// limit of the test's child rerun.
namespace LayoutSettling {

// Counts the scroll bars shown or hidden anywhere in the application while it lives.
class ScrollBarToggles final : public QObject
{
public:
    ScrollBarToggles() { QCoreApplication::instance()->installEventFilter(this); }
    ~ScrollBarToggles() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<QScrollBar *>(watched))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

inline bool settles(int passes = 100, int quietPasses = 3)
{
    const ScrollBarToggles toggles;
    int quiet = 0;
    for (int pass = 0; pass < passes && quiet < quietPasses; ++pass) {
        const int before = toggles.count();
        QCoreApplication::processEvents();
        quiet = toggles.count() == before ? quiet + 1 : 0;
    }
    return quiet >= quietPasses;
}

} // namespace LayoutSettling
