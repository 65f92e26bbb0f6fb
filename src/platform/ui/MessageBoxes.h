#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The application's message boxes. They never block: the pressed button comes to a callback.
// Tests queue the next answers instead of showing a box, and read what would have been shown.
namespace MessageBoxes {

using Answer = std::function<void(QMessageBox::StandardButton button)>;

// Shows `text` under `title`, window-modal over `parent`, with `buttons`. `done` (optional)
// runs exactly once, from the event loop, with the button pressed (Escape gives the escape
// button Qt picks). Returns the open box, deleted once it closes: the caller may change its text
// while it is open or close it; null when a queued answer took its place.
QMessageBox *show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok, Answer done = {});
// The same with titles of the caller's for some of the buttons; `safeButton`, when given, is the
// default button and Escape's, so neither Return nor Escape can choose another.
QMessageBox *show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, const QList<QPair<QMessageBox::StandardButton, QString>> &buttonTitles,
    Answer done, QMessageBox::StandardButton safeButton = QMessageBox::NoButton);

// A question whose one action destroys something: a button titled `destructiveTitle` in the
// destructive role, answered as Yes, and Cancel (titled `cancelTitle` when one is given), the
// default and the Escape button.
void confirmDestructive(QWidget *parent, const QString &title, const QString &text, const QString &destructiveTitle,
    Answer done, const QString &cancelTitle = {});

// The next `show` answers `button` without showing anything.
void queueAnswer(QMessageBox::StandardButton button);
int queuedAnswerCount();

// Title and text of a box answered from the queue.
struct Shown
{
    QString title;
    QString text;
    // The titles given for buttons.
    QStringList buttonTitles = {};
};
// The boxes answered from the queue since the last call, oldest first.
QList<Shown> takeAnsweredBoxes();

} // namespace MessageBoxes
