#include "platform/ui/PromptDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/MessageBoxes.h"

namespace PromptDialogs {

namespace {

QQueue<std::optional<QString>> &textAnswers()
{
    static QQueue<std::optional<QString>> queue;
    return queue;
}

QQueue<bool> &confirmAnswers()
{
    static QQueue<bool> queue;
    return queue;
}

QQueue<ChoiceAnswer> &choiceAnswers()
{
    static QQueue<ChoiceAnswer> queue;
    return queue;
}

std::optional<Choice> &lastChoice()
{
    static std::optional<Choice> choice;
    return choice;
}

std::optional<TextPrompt> &lastText()
{
    static std::optional<TextPrompt> prompt;
    return prompt;
}

std::optional<Confirmation> &lastConfirmation()
{
    static std::optional<Confirmation> confirmation;
    return confirmation;
}

QDialog *makeDialog(QWidget *parent, const QString &title)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(340);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto *heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    return dialog;
}

// Answers from the queue, when it holds one: remembers what was asked and calls `done` from the
// event loop. False when the queue is empty and a dialog must be shown.
template <typename Answer, typename Asked, typename Done>
bool answerFromQueue(QQueue<Answer> &queue, std::optional<Asked> &last, const Asked &asked, QWidget *parent, Done &done)
{
    if (queue.isEmpty())
        return false;
    const Answer answer = queue.dequeue();
    last = asked;
    QTimer::singleShot(0, parent, [done = std::move(done), answer] {
        if (done)
            done(answer);
    });
    return true;
}

// Calls `done` once with what `answerOf(result)` makes of the dialog's result, from the event loop.
template <typename Done, typename AnswerOf> void answerOnceFinished(QDialog *dialog, Done done, AnswerOf answerOf)
{
    auto answered = std::make_shared<bool>(false);
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, done = std::move(done), answerOf, answered](int result) {
            if (*answered)
                return;
            *answered = true;
            const auto answer = answerOf(result);
            if (done)
                QTimer::singleShot(0, dialog->parentWidget(), [done, answer] { done(answer); });
        });
    dialog->open();
}

// The message of a dialog, as plain text.
void addMessage(QDialog *dialog, const QString &text)
{
    auto *message = new QLabel(text, dialog);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    dialog->layout()->addWidget(message);
}

QDialogButtonBox *buttons(QDialog *dialog, const QString &confirmText, const QString &cancelText)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *cancel = box->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(cancelText);
    QPushButton *ok = box->addButton(confirmText, QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(confirmText);
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

void askText(QWidget *parent, const TextPrompt &prompt, TextAnswer done)
{
    if (answerFromQueue(textAnswers(), lastText(), prompt, parent, done))
        return;
    QDialog *dialog = makeDialog(parent, prompt.title);
    auto *field = new QLineEdit(prompt.text, dialog);
    field->setObjectName(QStringLiteral("prompt-text-field"));
    field->setPlaceholderText(prompt.placeholder);
    field->setAccessibleName(prompt.placeholder.isEmpty() ? prompt.title : prompt.placeholder);
    field->selectAll();
    dialog->layout()->addWidget(field);
    dialog->layout()->addWidget(buttons(dialog, prompt.confirm, prompt.cancel));
    answerOnceFinished(dialog, std::move(done), [field](int result) {
        return result == QDialog::Accepted ? std::optional<QString>(field->text()) : std::nullopt;
    });
}

void queueTextAnswer(const std::optional<QString> &answer)
{
    textAnswers().enqueue(answer);
}

void confirm(QWidget *parent, const Confirmation &confirmation, ConfirmAnswer done)
{
    if (answerFromQueue(confirmAnswers(), lastConfirmation(), confirmation, parent, done))
        return;
    // The question heads the text: many desktops draw no title on a window-modal box.
    const QString text = confirmation.message.isEmpty()
        ? confirmation.title
        : confirmation.title + QStringLiteral("\n\n") + confirmation.message;
    MessageBoxes::confirmDestructive(
        parent, confirmation.title, text, confirmation.confirm,
        [done = std::move(done)](QMessageBox::StandardButton answer) {
            if (done)
                done(answer == QMessageBox::Yes);
        },
        confirmation.cancel);
}

void queueConfirmAnswer(bool answer)
{
    confirmAnswers().enqueue(answer);
}

void choose(QWidget *parent, const Choice &choice, ChoiceDone done)
{
    if (answerFromQueue(choiceAnswers(), lastChoice(), choice, parent, done))
        return;
    QDialog *dialog = makeDialog(parent, choice.title);
    addMessage(dialog, choice.message);
    auto *box = new QDialogButtonBox(dialog);
    auto answer = std::make_shared<ChoiceAnswer>(ChoiceAnswer::cancel);
    auto add = [&](const QString &text, QDialogButtonBox::ButtonRole role, ChoiceAnswer value) {
        QPushButton *button = box->addButton(text, role);
        button->setAccessibleName(text);
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, answer, value] {
            *answer = value;
            dialog->done(value == ChoiceAnswer::cancel ? QDialog::Rejected : QDialog::Accepted);
        });
        return button;
    };
    add(choice.cancel, QDialogButtonBox::RejectRole, ChoiceAnswer::cancel);
    add(choice.action, QDialogButtonBox::AcceptRole, ChoiceAnswer::action)->setDefault(true);
    add(choice.destructiveAction, QDialogButtonBox::DestructiveRole, ChoiceAnswer::destructiveAction)
        ->setStyleSheet(QStringLiteral("color: #d70015;"));
    dialog->layout()->addWidget(box);
    answerOnceFinished(dialog, std::move(done),
        [answer](int result) { return result == QDialog::Accepted ? *answer : ChoiceAnswer::cancel; });
}

void queueChoiceAnswer(ChoiceAnswer answer)
{
    choiceAnswers().enqueue(answer);
}

std::optional<Choice> lastAnsweredChoice()
{
    return lastChoice();
}

int queuedAnswerCount()
{
    return int(textAnswers().size() + confirmAnswers().size() + choiceAnswers().size());
}

std::optional<TextPrompt> lastAnsweredTextPrompt()
{
    return lastText();
}

std::optional<Confirmation> lastAnsweredConfirmation()
{
    return lastConfirmation();
}

} // namespace PromptDialogs
