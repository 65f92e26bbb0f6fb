/*
 * Maps annotation tools and colours to their names, symbols, titles and RGB values. The name,
 * symbol and colour tables are arrays indexed by the enumerator's integer value, so their order
 * must match the enum declarations. Translated titles use a key built from the tool's ASCII name.
 */
#include "features/enhancement/annotation/ImageAnnotationTool.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace ImageAnnotationTools {

QList<ImageAnnotationTool> all()
{
    using T = ImageAnnotationTool;
    return {T::arrow, T::rectangle, T::highlight, T::text, T::magnifier, T::mosaic, T::number};
}

QString name(ImageAnnotationTool tool)
{
    // ImageAnnotationTool::text has the value 3 and so picks "text"; an enumerator added without
    // an entry here would read past the end.
    static const char *const names[] = {"arrow", "rectangle", "highlight", "text", "magnifier", "mosaic", "number"};
    return QString::fromLatin1(names[static_cast<int>(tool)]);
}

namespace {

QString toolKey(ImageAnnotationTool tool)
{
    return QStringLiteral("annotation.tool.") + name(tool);
}

} // namespace

QString rawValue(ImageAnnotationTool tool)
{
    // Naming the locale keeps the result independent of the interface language; title looks up the
    // same key without one.
    return AppLocalization::string(
        toolKey(tool), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

QString title(ImageAnnotationTool tool)
{
    return AppLocalization::string(toolKey(tool));
}

QString symbol(ImageAnnotationTool tool)
{
    static const char *const symbols[] = {"arrow.up.right", "rectangle", "highlighter", "textformat",
        "plus.magnifyingglass", "checkerboard.rectangle", "number.circle"};
    return QString::fromLatin1(symbols[static_cast<int>(tool)]);
}

QList<AnnotationColorChoice> colors()
{
    using C = AnnotationColorChoice;
    return {C::red, C::yellow, C::blue, C::green, C::white, C::black};
}

QString rawValue(AnnotationColorChoice choice)
{
    static const char *const raw[] = {"red", "yellow", "blue", "green", "white", "black"};
    return QString::fromLatin1(raw[static_cast<int>(choice)]);
}

QColor uiColor(AnnotationColorChoice choice)
{
    static const QColor colours[] = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(0, 122, 255), QColor(52, 199, 89),
        QColor(255, 255, 255), QColor(0, 0, 0)};
    return colours[static_cast<int>(choice)];
}

} // namespace ImageAnnotationTools
