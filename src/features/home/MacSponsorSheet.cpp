/*
 * Builds a new modal note with a Close button on each call and returns without waiting for the
 * user to close it.
 */
#include "features/home/MacSponsorSheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"

namespace MacSponsorSheet {

void show(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("mac.sponsor-sheet"));
    // Nobody keeps the pointer, so the dialog deletes itself when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(AppLocalization::string(QStringLiteral("赞助支持")));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(AppLocalization::string(QStringLiteral("mac.sponsor.message")), dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close has the reject role, so the box reports it as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Must come before show() to take effect.
    dialog->setModal(true);
    dialog->show();
}

} // namespace MacSponsorSheet
