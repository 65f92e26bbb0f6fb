#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A text prompt and a yes-or-no confirmation that never block: the answer comes to a callback
// once the dialog closes. Tests queue the next answers instead of showing a dialog.
namespace PromptDialogs {

struct TextPrompt
{
    QString title;
    QString placeholder;
    QString text; // initially in the field
    QString confirm;
    QString cancel;
};
using TextAnswer = std::function<void(const std::optional<QString> &text)>;

// Window-modal over `parent`; `done` runs once, from the event loop, with the field's text
// (untrimmed) when confirmed, nothing when cancelled.
void askText(QWidget *parent, const TextPrompt &prompt, TextAnswer done);
void queueTextAnswer(const std::optional<QString> &answer);

struct Confirmation
{
    QString title;
    QString message;
    QString confirm; // drawn as a destructive action
    QString cancel;
};
using ConfirmAnswer = std::function<void(bool confirmed)>;

// Asks through MessageBoxes::confirmDestructive: Cancel is the default and the Escape button.
void confirm(QWidget *parent, const Confirmation &confirmation, ConfirmAnswer done);
void queueConfirmAnswer(bool answer);

// Two actions and a cancel: "quit", "force quit" (drawn as destructive), "cancel". Closing the
// dialog in any other way cancels.
struct Choice
{
    QString title;
    QString message;
    QString action;
    QString destructiveAction;
    QString cancel;
};
enum class ChoiceAnswer { action, destructiveAction, cancel };
using ChoiceDone = std::function<void(ChoiceAnswer answer)>;

void choose(QWidget *parent, const Choice &choice, ChoiceDone done);
void queueChoiceAnswer(ChoiceAnswer answer);
std::optional<Choice> lastAnsweredChoice();

// Answers queued and not yet used.
int queuedAnswerCount();
// What the last prompt answered from the queue showed.
std::optional<TextPrompt> lastAnsweredTextPrompt();
std::optional<Confirmation> lastAnsweredConfirmation();

} // namespace PromptDialogs
