#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "features/menubarhelper/MenuBarViewModel.h"

class QMessageBox;

// The helper's box that offers to empty the trash. "Not Now", the choice that keeps the files,
// is its default button and Escape's; emptying is only ever clicked.
namespace TrashAlertBox {

// The box with `message` over `details` and the three choices, their titles read by `text`.
std::unique_ptr<QMessageBox> make(const QString &title, const QString &message, const QString &details,
    const std::function<QString(const QString &key)> &text);
// What the closed box's pressed button chose; closing it any other way keeps the files.
MenuBarSources::TrashAlertChoice choice(const QMessageBox &box);
// Shows the box modally and answers its choice.
MenuBarSources::TrashAlertChoice ask(const QString &title, const QString &message, const QString &details,
    const std::function<QString(const QString &key)> &text);

} // namespace TrashAlertBox
