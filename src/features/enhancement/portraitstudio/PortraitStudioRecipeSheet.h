#pragma once

#include <QDialog>
#include <QStringList>

class PortraitStudioController;
class QLabel;
class QVBoxLayout;

// The "My recipes" sheet: one row per saved recipe (a press applies it; Delete or the row's menu
// removes it), a hint while there is none, and Done.
class PortraitStudioRecipeSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit PortraitStudioRecipeSheet(PortraitStudioController &controller, QWidget *parent = nullptr);

    // Shows or hides the sheet as the controller asks and brings its rows up to date.
    void follow();

private:
    void rebuildRows();

    PortraitStudioController &m_controller;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_hint = nullptr;
    QStringList m_shownKeys;
};
