#include "features/organization/photolibraryviews/PhotoLibraryDeleteConfirmation.h"

#include <QTimer>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibrary/PhotoLibraryActions.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/MessageBoxes.h"

namespace PhotoLibraryDeleteConfirmation {

void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    Done done)
{
    const PhotoLibraryDeletePlan plan = PhotoLibraryActions::plan(ids, index);
    if (plan.found == 0) {
        QTimer::singleShot(0, [done] { done(0, nullptr); });
        return;
    }
    const QString text = AppLocalization::format(QStringLiteral("photo.delete-confirm.format"),
        { qint64(plan.paths.size()), ByteCountFormatter::string(plan.bytes, AppLocalization::selectedLocale()) });
    MessageBoxes::show(parent, QMessageBox::Warning, AppLocalization::string(QStringLiteral("photo.delete-confirm.title")),
        text, QMessageBox::Yes | QMessageBox::Cancel, [plan, trashRoot, done](QMessageBox::StandardButton button) {
            if (button != QMessageBox::Yes) {
                done(0, std::make_exception_ptr(PhotoLibraryDeleteDeclined()));
                return;
            }
            try {
                done(PhotoLibraryActions::trash(plan, trashRoot), nullptr);
            } catch (...) {
                done(0, std::current_exception());
            }
        });
}

} // namespace PhotoLibraryDeleteConfirmation
