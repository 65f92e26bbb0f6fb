#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QQueue>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace MessageBoxes {

namespace {

QQueue<QMessageBox::StandardButton> &queuedAnswers()
{
    static QQueue<QMessageBox::StandardButton> answers;
    return answers;
}

QList<Shown> &answeredBoxes()
{
    static QList<Shown> boxes;
    return boxes;
}

} // namespace

QMessageBox *show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, Answer done)
{
    return show(parent, icon, title, text, buttons, {}, std::move(done));
}

QMessageBox *show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, const QList<QPair<QMessageBox::StandardButton, QString>> &buttonTitles,
    Answer done, QMessageBox::StandardButton safeButton)
{
    if (!queuedAnswers().isEmpty()) {
        const QMessageBox::StandardButton answer = queuedAnswers().dequeue();
        QStringList titles;
        for (const auto &entry : buttonTitles)
            titles.append(entry.second);
        answeredBoxes().append({title, text, titles});
        QObject *context = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [done = std::move(done), answer] {
            if (done)
                done(answer);
        });
        return nullptr;
    }
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    box->setObjectName(QStringLiteral("message-box"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    for (const auto &[button, buttonTitle] : buttonTitles)
        if (QAbstractButton *shown = box->button(button))
            shown->setText(buttonTitle);
    if (safeButton != QMessageBox::NoButton) {
        box->setDefaultButton(safeButton);
        box->setEscapeButton(safeButton);
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, done = std::move(done)](int) {
        if (!done)
            return;
        QAbstractButton *clicked = box->clickedButton();
        done(clicked ? box->standardButton(clicked) : QMessageBox::NoButton);
    });
    box->open();
    return box;
}

void confirmDestructive(QWidget *parent, const QString &title, const QString &text, const QString &destructiveTitle,
    Answer done, const QString &cancelTitle)
{
    if (!queuedAnswers().isEmpty()) {
        QList<QPair<QMessageBox::StandardButton, QString>> titles {{QMessageBox::Yes, destructiveTitle}};
        if (!cancelTitle.isEmpty())
            titles.append({QMessageBox::Cancel, cancelTitle});
        show(
            parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::Cancel, titles, std::move(done));
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Cancel, parent);
    if (!cancelTitle.isEmpty())
        box->button(QMessageBox::Cancel)->setText(cancelTitle);
    box->setObjectName(QStringLiteral("message-box"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *destroy = box->addButton(destructiveTitle, QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("destructive"));
    // Drawn in red, as the prompts draw their destructive actions.
    destroy->setStyleSheet(QStringLiteral("color: #d70015;"));
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, destroy, done = std::move(done)](int) {
        if (done)
            done(box->clickedButton() == destroy ? QMessageBox::Yes : QMessageBox::Cancel);
    });
    box->open();
}

void queueAnswer(QMessageBox::StandardButton button)
{
    queuedAnswers().enqueue(button);
}

int queuedAnswerCount()
{
    return int(queuedAnswers().size());
}

QList<Shown> takeAnsweredBoxes()
{
    return std::exchange(answeredBoxes(), {});
}

} // namespace MessageBoxes
