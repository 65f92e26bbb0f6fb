// The layers keep their order: a file under src/ includes only its own layer or lower ones
// (platform, core, shared, features, then the entry points app, helper, plugin and remover).
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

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
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""), QRegularExpression::MultilineOption);
    const int own = layerRank(relativePath);
    QStringList found;
    if (own < 0)
        return found;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (layerRank(target) > own)
            found << QStringLiteral("%1 includes %2").arg(relativePath, target);
    }
    return found;
}

} // namespace

TEST(LayerIncludes, AnIncludeOfAHigherLayerIsFound)
{
    struct Case
    {
        const char *file;
        const char *text;
        bool upward;
    };
    const Case cases[] = {
        {"platform/pdf/PdfDocument.cpp", "#include \"core/models/ToolDefinition.h\"\n", true},
        {"core/services/pdf/PDFService.cpp", "  #  include \"shared/components/ToolScreenError.h\"\n", true},
        {"shared/components/X.cpp", "#include \"features/documents/pdfcompression/X.h\"\n", true},
        {"features/home/X.cpp", "#include \"app/ToolDestinationRouter.h\"\n", true},
        {"features/home/X.cpp", "#include \"features/recent/X.h\"\n#include \"shared/Y.h\"\n", false},
        {"shared/X.cpp", "#include \"platform/files/X.h\"\n#include <app/X.h>\n// #include \"app/X.h\"\n", false},
        {"app/OrvantaApp.cpp", "#include \"features/home/X.h\"\n", false},
    };
    for (const Case &c : cases) {
        const QStringList found = upwardIncludes(QString::fromLatin1(c.file), QString::fromLatin1(c.text));
        EXPECT_EQ(!found.isEmpty(), c.upward) << c.file << ": " << c.text;
    }
}

TEST(LayerIncludes, NoFileUnderSrcIncludesAHigherLayer)
{
    const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/src");
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR")) << "ORVANTA_SOURCE_DIR names the checkout";
    QStringList upward;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        upward << upwardIncludes(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1Char('\n')).toStdString();
}
