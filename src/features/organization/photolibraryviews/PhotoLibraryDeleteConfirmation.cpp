/*
 * Turns a set of asset ids into a deletion plan, shows that plan's file count and size in a
 * question, and trashes the same plan on a pool thread if the user answers Yes. The outcome, a
 * result or a captured exception, travels back in one value and reaches the caller through `done`.
 */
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

// Carries the outcome from the worker to `done`. When `error` is set, `result` is just its default
// value.
struct Trashed
{
    PhotoLibraryDeleteResult result;
    std::exception_ptr error;
};

} // namespace

void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    QObject *context, Done done, QThreadPool *pool)
{
    // The question can outlive `context`, so the answer handler checks this guard before it calls
    // `done` or starts work.
    const QPointer<QObject> receiver(context);
    const PhotoLibraryDeletePlan plan = PhotoLibraryActions::plan(ids, index);
    // Even with nothing to trash, `done` is posted through a zero timer, so it does not run inside
    // this call.
    if (plan.paths.isEmpty()) {
        QTimer::singleShot(0, context, [done, changed = plan.changed] { done({0, changed}, nullptr); });
        return;
    }
    const QString text = AppLocalization::format(QStringLiteral("photo.delete-confirm.format"),
        {qint64(plan.paths.size()), ByteCountFormatter::string(plan.bytes, AppLocalization::selectedLocale())});
    MessageBoxes::show(parent, QMessageBox::Warning,
        AppLocalization::string(QStringLiteral("photo.delete-confirm.title")), text,
        QMessageBox::Yes | QMessageBox::Cancel,
        [plan, trashRoot, receiver, done, pool](QMessageBox::StandardButton button) {
            if (!receiver)
                return;
            if (button != QMessageBox::Yes) {
                done({}, std::make_exception_ptr(PhotoLibraryDeleteDeclined()));
                return;
            }
            // Moving files may take long (another disk, many files): off the GUI thread.
            BackgroundCall::run(
                receiver.data(),
                [plan, trashRoot]() -> Trashed {
                    // An exception must not leave the worker function, so it is stored here and
                    // handed to `done` as a pointer.
                    try {
                        return {PhotoLibraryActions::trash(plan, trashRoot), nullptr};
                    } catch (...) {
                        return {{}, std::current_exception()};
                    }
                },
                [done](const Trashed &trashed) { done(trashed.result, trashed.error); }, pool);
        });
}

} // namespace PhotoLibraryDeleteConfirmation
