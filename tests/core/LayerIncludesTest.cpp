// The layers keep their order: a file under src/ includes only its own layer or lower ones
// (platform, core, shared, features, then the entry points app, helper, plugin and remover),
// and a tool's folder under features/ includes no other tool's folder.
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/SourceTree.h"

namespace {

// The quoted includes of a source text.
QStringList includedPaths(const QString &text)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""), QRegularExpression::MultilineOption);
    QStringList paths;
    for (auto it = include.globalMatch(text); it.hasNext();)
        paths << it.next().captured(1);
    return paths;
}

// Rank of the layer a path relative to src/ lies in; -1 for a path outside the layers.
int layerRank(const QString &relativePath)
{
    static const QHash<QString, int> ranks {
        {QStringLiteral("platform"), 0},
        {QStringLiteral("core"), 1},
        {QStringLiteral("shared"), 2},
        {QStringLiteral("features"), 3},
        {QStringLiteral("app"), 4},
        {QStringLiteral("helper"), 4},
        {QStringLiteral("plugin"), 4},
        {QStringLiteral("remover"), 4},
    };
    return ranks.value(relativePath.section(QLatin1Char('/'), 0, 0), -1);
}

// The includes of `text`, a file at `relativePath` under src/, that reach a higher layer.
QStringList upwardIncludes(const QString &relativePath, const QString &text)
{
    const int own = layerRank(relativePath);
    QStringList found;
    if (own < 0)
        return found;
    for (const QString &target : includedPaths(text)) {
        if (layerRank(target) > own)
            found << QStringLiteral("%1 includes %2").arg(relativePath, target);
    }
    return found;
}

// The tool folder a path relative to src/ lies in: features/<category>/<tool> for the four tool
// categories, features/<page> for the other pages (their subfolders included); empty outside
// features/. Files directly in a category folder form a folder of their own.
QString toolFolder(const QString &relativePath)
{
    static const QStringList categories {QStringLiteral("conversion"), QStringLiteral("documents"),
        QStringLiteral("enhancement"), QStringLiteral("organization")};
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() < 3 || parts.first() != QLatin1String("features"))
        return {};
    if (categories.contains(parts.at(1)) && parts.size() > 3)
        return parts.mid(0, 3).join(QLatin1Char('/'));
    return parts.mid(0, 2).join(QLatin1Char('/'));
}

// Pairs of folders that are one tool: the portrait studio is built on the portrait retouch
// engine and its views, which nothing else uses.
bool isOneTool(const QString &from, const QString &to)
{
    static const QList<QPair<QString, QString>> pairs {
        {QStringLiteral("features/enhancement/portraitstudio"), QStringLiteral("features/enhancement/portraitretouch")},
    };
    return pairs.contains({from, to});
}

// The includes of `text`, a file at `relativePath` under src/, that reach another tool's folder.
QStringList crossToolIncludes(const QString &relativePath, const QString &text)
{
    const QString own = toolFolder(relativePath);
    QStringList found;
    if (own.isEmpty())
        return found;
    for (const QString &target : includedPaths(text)) {
        const QString folder = toolFolder(target);
        if (!folder.isEmpty() && folder != own && !isOneTool(own, folder))
            found << QStringLiteral("%1 includes %2").arg(relativePath, target);
    }
    return found;
}

} // namespace

TEST(LayerIncludes, AnIncludeOfAHigherLayerOrAnotherToolIsFound)
{
    struct Case
    {
        const char *file;
        const char *text;
        bool upward;
        bool crossing;
    };
    const Case cases[] = {
        {"platform/pdf/PdfDocument.cpp", "#include \"core/models/ToolDefinition.h\"\n", true, false},
        {"core/services/pdf/PDFService.cpp", "  #  include \"shared/components/ToolScreenError.h\"\n", true, false},
        {"shared/components/X.cpp", "#include \"features/documents/pdfcompression/X.h\"\n", true, false},
        {"features/home/X.cpp", "#include \"app/ToolDestinationRouter.h\"\n", true, false},
        {"features/home/X.cpp", "#include \"features/recent/X.h\"\n#include \"shared/Y.h\"\n", false, true},
        {"shared/X.cpp", "#include \"platform/files/X.h\"\n#include <app/X.h>\n// #include \"app/X.h\"\n", false,
            false},
        {"app/OrvantaApp.cpp", "#include \"features/home/X.h\"\n", false, false},
        {"features/documents/scan/X.cpp", "#include \"features/documents/scancorrect/Y.h\"\n", false, true},
        {"features/documents/scan/X.cpp", "#include \"features/documents/scan/Y.h\"\n", false, false},
        {"features/home/X.cpp", "#include \"features/home/diskhealth/Y.h\"\n", false, false},
        {"features/home/diskhealth/X.cpp", "#include \"features/organization/junkcleaner/Y.h\"\n", false, true},
        {"features/enhancement/collage/X.cpp", "#include \"features/enhancement/Y.h\"\n", false, true},
        {"features/enhancement/portraitstudio/X.cpp", "#include \"features/enhancement/portraitretouch/Y.h\"\n", false,
            false},
        {"features/enhancement/portraitretouch/X.cpp", "#include \"features/enhancement/portraitstudio/Y.h\"\n", false,
            true},
        {"app/X.cpp", "#include \"features/recent/Y.h\"\n#include \"features/home/Z.h\"\n", false, false},
    };
    for (const Case &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(!upwardIncludes(file, text).isEmpty(), c.upward) << c.file << ": " << c.text;
        EXPECT_EQ(!crossToolIncludes(file, text).isEmpty(), c.crossing) << c.file << ": " << c.text;
    }
}

TEST(LayerIncludes, NoFileUnderSrcIncludesAHigherLayerOrAnotherTool)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR")) << "ORVANTA_SOURCE_DIR names the checkout";
    const auto files = SourceTree::files();
    QStringList upward;
    QStringList crossing;
    for (const auto &[path, text] : files) {
        upward << upwardIncludes(path, text);
        crossing << crossToolIncludes(path, text);
    }
    EXPECT_GT(files.size(), 100);
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(crossing.isEmpty()) << crossing.join(QLatin1Char('\n')).toStdString();
}
