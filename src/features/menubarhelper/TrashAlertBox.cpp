/*
 * Builds the message box that offers to empty the trash and translates the pressed button into a
 * choice. Each button carries its choice as a dynamic property, written by addChoice and read back
 * by choice(), so no button pointers have to be kept. ask() joins the steps in order: make the
 * box, run it, read the result while the box still exists.
 */
#include "features/menubarhelper/TrashAlertBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const char *const trashChoiceProperty = "trashChoice";

QPushButton *addChoice(
    QMessageBox &box, const QString &title, QMessageBox::ButtonRole role, MenuBarSources::TrashAlertChoice choice)
{
    QPushButton *button = box.addButton(title, role);
    button->setProperty(trashChoiceProperty, int(choice));
    return button;
}

} // namespace

namespace TrashAlertBox {

std::unique_ptr<QMessageBox> make(const QString &title, const QString &message, const QString &details,
    const std::function<QString(const QString &key)> &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, message);
    // Keeps Qt from detecting rich text, so markup characters in the message are shown as they
    // are.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(details);
    QPushButton *empty = addChoice(*box, text(QStringLiteral("menubar.trash.empty-now")), QMessageBox::DestructiveRole,
        MenuBarSources::TrashAlertChoice::empty);
    empty->setObjectName(QStringLiteral("destructive"));
    // Drawn in red, as the app's prompts draw their destructive actions.
    empty->setStyleSheet(QStringLiteral("color: #d70015;"));
    addChoice(*box, text(QStringLiteral("menubar.trash.show-in-file-manager")), QMessageBox::ActionRole,
        MenuBarSources::TrashAlertChoice::show);
    QPushButton *later = addChoice(*box, text(QStringLiteral("menubar.trash.later")), QMessageBox::RejectRole,
        MenuBarSources::TrashAlertChoice::later);
    box->setDefaultButton(later);
    box->setEscapeButton(later);
    return box;
}

MenuBarSources::TrashAlertChoice choice(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    // Validity is tested before the conversion, because toInt() on an invalid QVariant returns 0,
    // which would pass for whichever choice has that value.
    const QVariant chosen = clicked ? clicked->property(trashChoiceProperty) : QVariant();
    return chosen.isValid() ? MenuBarSources::TrashAlertChoice(chosen.toInt())
                            : MenuBarSources::TrashAlertChoice::later;
}

MenuBarSources::TrashAlertChoice ask(const QString &title, const QString &message, const QString &details,
    const std::function<QString(const QString &key)> &text)
{
    const std::unique_ptr<QMessageBox> box = make(title, message, details, text);
    // Blocks in a nested event loop until the box closes. The return value is not used, as the
    // choice is read from the clicked button.
    box->exec();
    return choice(*box);
}

} // namespace TrashAlertBox
