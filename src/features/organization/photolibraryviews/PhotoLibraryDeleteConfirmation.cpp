#include "features/organization/photolibraryviews/PhotoLibraryDeleteConfirmation.h"

#include <QPointer>
#include <QTimer>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibrary/PhotoLibraryActions.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/MessageBoxes.h"

namespace PhotoLibraryDeleteConfirmation {

namespace {

struct Trashed
{
    int deleted = 0;
    std::exception_ptr error;
};

} // namespace

void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    QObject *context, Done done, QThreadPool *pool)
{
    const QPointer<QObject> receiver(context);
    const PhotoLibraryDeletePlan plan = PhotoLibraryActions::plan(ids, index);
    if (plan.found == 0) {
        QTimer::singleShot(0, context, [done] { done(0, nullptr); });
        return;
    }
    const QString text = AppLocalization::format(QStringLiteral("photo.delete-confirm.format"),
        { qint64(plan.paths.size()), ByteCountFormatter::string(plan.bytes, AppLocalization::selectedLocale()) });
    MessageBoxes::show(parent, QMessageBox::Warning, AppLocalization::string(QStringLiteral("photo.delete-confirm.title")),
        text, QMessageBox::Yes | QMessageBox::Cancel,
        [plan, trashRoot, receiver, done, pool](QMessageBox::StandardButton button) {
            if (!receiver)
                return;
            if (button != QMessageBox::Yes) {
                done(0, std::make_exception_ptr(PhotoLibraryDeleteDeclined()));
                return;
            }
            // Moving files may take long (another disk, many files): off the GUI thread.
            BackgroundCall::run(
                receiver.data(),
                [plan, trashRoot]() -> Trashed {
                    try {
                        return { PhotoLibraryActions::trash(plan, trashRoot), nullptr };
                    } catch (...) {
                        return { 0, std::current_exception() };
                    }
                },
                [done](const Trashed &trashed) { done(trashed.deleted, trashed.error); }, pool);
        });
}

} // namespace PhotoLibraryDeleteConfirmation
