#include "features/enhancement/annotation/AnnotationCanvasMode.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace AnnotationCanvasModes {

namespace {

QString modeKey(AnnotationCanvasMode mode)
{
    switch (mode) {
    case AnnotationCanvasMode::add:
        return QStringLiteral("annotation.mode.add");
    case AnnotationCanvasMode::edit:
        return QStringLiteral("annotation.mode.edit");
    case AnnotationCanvasMode::move:
        return QStringLiteral("annotation.mode.move");
    }
    return {};
}

} // namespace

QList<AnnotationCanvasMode> all()
{
    return {AnnotationCanvasMode::add, AnnotationCanvasMode::edit, AnnotationCanvasMode::move};
}

QString rawValue(AnnotationCanvasMode mode)
{
    return AppLocalization::string(
        modeKey(mode), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

std::optional<AnnotationCanvasMode> fromRawValue(const QString &raw)
{
    for (const AnnotationCanvasMode mode : all()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString title(AnnotationCanvasMode mode)
{
    return AppLocalization::string(modeKey(mode));
}

} // namespace AnnotationCanvasModes
