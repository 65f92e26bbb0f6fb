#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedLayout;

// A tool screen with the screens its follow-up links pushed over it. Only the top screen
// shows; those below keep their state until it is popped. Nothing is popped while the top
// screen waits for its work.
class ToolNavigationStack final : public QWidget
{
    Q_OBJECT

public:
    // Puts a pushed screen into the frame it is shown in (its own parent).
    using Frame = std::function<QWidget *(QWidget *screen, QWidget *parent)>;
    // Builds the screen of a tool identifier (the window's router).
    using Router = std::function<QWidget *(const QString &toolID, QWidget *parent)>;

    explicit ToolNavigationStack(QWidget *root, QWidget *parent = nullptr, Frame frame = {}, Router router = {});

    // Pushes `screen` onto the nearest stack holding `from`. Without one, `screen` is deleted
    // and false returned.
    static bool push(QWidget *from, QWidget *screen);
    // Pushes the screen of `toolID`, built by the router of the nearest stack holding `from`,
    // onto that stack; `inputs` wait in ToolInputHandoff while the screen is built, and what it
    // leaves is dropped. Without such a stack or router, nothing is handed over and false returned.
    static bool pushTool(QWidget *from, const QString &toolID, const QStringList &inputs);
    void push(QWidget *screen);
    // Removes the top screen unless it is the root or waits; true when one was removed. The
    // focus goes back to the control that had it as the screen was pushed, while it shows.
    bool pop();

    int depth() const;
    // The screen on top, as pushed (not its frame).
    QWidget *top() const;

Q_SIGNALS:
    void depthChanged(int depth);

private:
    QStackedLayout *m_layout;
    Frame m_frame;
    Router m_router;
    // The pushed screens, bottom first, and the frames holding them.
    QList<QWidget *> m_screens;
    QList<QWidget *> m_frames;
    // For each pushed screen, the control of the screen below that had the focus.
    QList<QPointer<QWidget>> m_openers;
};
