/*
 * Edits the controller's recipe name in a window-modal dialog and hands the outcome back to the
 * controller. The controller owns the open or closed state: the buttons only call it, and follow()
 * compares showingSaveRecipe() with the dialog's visibility and opens or hides to match. Typing
 * goes to the controller at once, and the name is read back only when the dialog opens.
 */
#include "features/enhancement/portraitstudio/PortraitStudioSaveRecipeAlert.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

using PortraitStudioText::text;

PortraitStudioSaveRecipeAlert::PortraitStudioSaveRecipeAlert(PortraitStudioController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("portrait-studio-save-recipe-alert"));
    setWindowTitle(text("portrait.studio.saveRecipe.title"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(
        oneLineLabel(text("portrait.studio.saveRecipe.title"), ComponentFont::headline(), AppTheme::ink(), this));
    column->addWidget(plainTextLabel(
        text("portrait.studio.saveRecipe.message"), ComponentFont::sized(11), AppTheme::mutedInk(), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("portrait-studio-recipe-name"));
    m_name->setPlaceholderText(text("portrait.studio.recipeName"));
    m_name->setAccessibleName(text("portrait.studio.recipeName"));
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) { m_controller.setRecipeName(name); });
    column->addWidget(m_name);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(text("portrait.studio.cancel"), this);
    cancel->setObjectName(QStringLiteral("portrait-studio-cancel-recipe"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take the
    // Return key from Save.
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(text("portrait.studio.save"), this);
    save->setObjectName(QStringLiteral("portrait-studio-confirm-recipe"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { m_controller.cancelSaveRecipe(); });
    connect(save, &QPushButton::clicked, this, [this] { m_controller.saveRecipe(); });
    // Escape and the window's close button cancel.
    connect(this, &QDialog::rejected, this, [this] {
        // A rejection that arrives once the controller has ended the request must not cancel it
        // again.
        if (m_controller.showingSaveRecipe())
            m_controller.cancelSaveRecipe();
    });
}

void PortraitStudioSaveRecipeAlert::follow()
{
    // Already in step: a refresh while the user types must not reset the text or the selection.
    if (m_controller.showingSaveRecipe() == isVisible())
        return;
    if (!m_controller.showingSaveRecipe()) {
        hide();
        return;
    }
    {
        // Loading the name must not send it back through textChanged and setRecipeName().
        const QSignalBlocker block(m_name);
        m_name->setText(m_controller.recipeName());
    }
    m_name->selectAll();
    m_name->setFocus();
    open();
}

#include "moc_PortraitStudioSaveRecipeAlert.cpp"
