#pragma once

#include <QString>

// Qt's own texts (the file dialog, standard buttons, edit menus) and its dates and sizes in the
// interface language: Qt's translation of the language where Qt ships one, else a table of
// ours (":/i18n/qt/<code>.json", by context and source text), and the language's locale as
// the default one.
namespace QtDialogTranslation {

// Replaces the translation installed by an earlier call with that of `languageCode` (a table
// code: "de", "id", "zh-Hans"). Call on the GUI thread.
void apply(const QString &languageCode);

// Takes the translation out again and makes the system's locale the default.
void clear();

// Whether a table of ours serves `languageCode`.
bool hasOwnTable(const QString &languageCode);

} // namespace QtDialogTranslation
