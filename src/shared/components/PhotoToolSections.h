#pragma once

#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>
#include <tuple>

#include "core/services/processing/ProcessingError.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenError.h"

// Parts the photo tool screens (long image, collage, background replacement) share: rebuilt sections, the library pick
// and the error on show.
namespace PhotoToolSections {

// Ends a screen's column below its picker: the layout of the sections the screen rebuilds (spacing
// 20), the layout of its result card, the stretch, and the wait host over the whole screen.
inline std::tuple<QVBoxLayout *, QVBoxLayout *, ToolWaitHost *> finishColumn(
    QWidget *screen, QWidget *content, QVBoxLayout *column)
{
    auto *sections = new QVBoxLayout;
    sections->setSpacing(20);
    column->addLayout(sections);
    auto *results = new QVBoxLayout;
    column->addLayout(results);
    column->addStretch(1);
    return {sections, results, ToolScreenCanvas::fillWaiting(screen, ToolScreenCanvas::scrollArea(content))};
}

// Takes the sections out of `layout`; their names go at once, so lookups find only the new ones.
inline void discard(QLayout *layout)
{
    for (int index = 0; index < layout->count(); ++index) {
        if (QWidget *widget = layout->itemAt(index)->widget()) {
            widget->setObjectName(QString());
            for (QObject *child : widget->findChildren<QObject *>())
                child->setObjectName(QString());
        }
    }
    ToolScreenCanvas::discardSections(layout);
}

// The library picker for up to `limit` photos (one photo when 0); `picked` gets a non-empty choice.
inline void pickPhotos(QWidget *receiver, int limit, std::function<void(const QStringList &)> picked)
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.allowsMultiple = limit > 0;
    request.limit = limit;
    PhotoPickerDialog::pick(receiver, request, [picked = std::move(picked)](const QStringList &paths) {
        if (!paths.isEmpty())
            picked(paths);
    });
}

// The library picker for one photo.
inline void pickPhoto(QWidget *receiver, std::function<void(const QString &)> picked)
{
    pickPhotos(receiver, 0, [picked = std::move(picked)](const QStringList &paths) { picked(paths.first()); });
}

// Shows `error` through `shown` when it differs from the one on show; none takes the view away.
inline void showError(ToolScreenError &shown, const std::optional<ProcessingError> &error)
{
    if (error == shown.error())
        return;
    if (error)
        shown.show(*error);
    else
        shown.clear();
}

} // namespace PhotoToolSections
