#pragma once

#include <QDialog>

class PortraitStudioController;
class QLineEdit;

// The save-recipe alert: the name field over the controller's recipe name, Cancel and Save.
// Either button closes it; Save stores the recipe through the controller.
class PortraitStudioSaveRecipeAlert final : public QDialog
{
    Q_OBJECT

public:
    explicit PortraitStudioSaveRecipeAlert(PortraitStudioController &controller, QWidget *parent = nullptr);

    // Shows or hides the alert as the controller asks, taking its name when it opens.
    void follow();

private:
    PortraitStudioController &m_controller;
    QLineEdit *m_name = nullptr;
};
