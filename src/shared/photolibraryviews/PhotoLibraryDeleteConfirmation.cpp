/*
 * Turns a set of ids into a plan, asks about that plan, and carries it out in the background. The
 * plan is made once, before the question, and copied along, so the count and size the user agrees
 * to describe the same plan that is trashed, and the index is not needed after the call returns.
 * Each way to an answer ends in done.
 */
#include "shared/photolibraryviews/PhotoLibraryDeleteConfirmation.h"

#include <QPointer>
#include <QTimer>

#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/MessageBoxes.h"

namespace PhotoLibraryDeleteConfirmation {

namespace {

// What stopped a move to the trash, as it was thrown.
struct TrashFailure
{
    // Holding the exception itself lets done receive the type that was thrown, not just a message.
    std::exception_ptr caught;
    static TrashFailure from(const std::exception_ptr &caught) { return {caught}; }
};

} // namespace

void confirmAndDelete(QWidget *parent, const QSet<QString> &ids, PhotoLibraryIndex &index, const QString &trashRoot,
    QObject *context, Done done, QThreadPool *pool)
{
    const QPointer<QObject> receiver(context);
    const PhotoLibraryDeletePlan plan = PhotoLibraryActions::plan(ids, index);
    if (plan.paths.isEmpty()) {
        // Posted instead of called directly, so done does not run before confirmAndDelete returns,
        // just as on the other paths.
        QTimer::singleShot(0, context, [done, changed = plan.changed] { done({0, changed}, nullptr); });
        return;
    }
    const QString text
        = AppLocalization::plural(QStringLiteral("photo.delete-confirm.format"), qint64(plan.paths.size()),
            {qint64(plan.paths.size()), ByteCountFormatter::string(plan.bytes, AppLocalization::selectedLocale())});
    MessageBoxes::confirmDestructive(parent, AppLocalization::string(QStringLiteral("photo.delete-confirm.title")),
        text, AppLocalization::string(QStringLiteral("common.move-to-trash")),
        [plan, trashRoot, receiver, done, pool](QMessageBox::StandardButton button) {
            // The context may be destroyed while the question is open.
            if (!receiver)
                return;
            // Any answer but Yes is reported as an error, which tells a refusal apart from an
            // empty plan, where the error is null.
            if (button != QMessageBox::Yes) {
                done({}, std::make_exception_ptr(PhotoLibraryDeleteDeclined()));
                return;
            }
            // Moving files may take long (another disk, many files): off the GUI thread.
            BackgroundCall::Options options;
            options.pool = pool;
            // The work captures copies only, with no widget or index, because it runs on another
            // thread.
            BackgroundCall::start<TrashFailure>(
                receiver.data(), CancellationToken(),
                [plan, trashRoot] { return PhotoLibraryActions::trash(plan, trashRoot); },
                [done](const BackgroundOutcome<PhotoLibraryDeleteResult, TrashFailure> &trashed) {
                    // There are three endings: a result, a thrown error passed on unchanged, or
                    // neither, which is reported as CancellationError.
                    if (trashed.hasValue())
                        done(trashed.value(), nullptr);
                    else
                        done({},
                            trashed.isError() ? trashed.error().caught : std::make_exception_ptr(CancellationError()));
                },
                std::move(options));
        });
}

} // namespace PhotoLibraryDeleteConfirmation
