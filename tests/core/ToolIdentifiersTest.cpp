// A tool's identifier is spelled once under features/: as a constant of its registration header,
// which its descriptor, state, views and services read. A tool or page that names another tool to
// open it or hand it files may not include that tool's folder, so it spells the identifier itself,
// and each such spelling is listed here with its reason.
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include "core/models/ToolDefinition.h"
#include "support/SourceTree.h"

namespace {

// Spellings of an identifier outside its registration header, each with its reason.
struct AllowedSpelling
{
    const char *file;
    const char *ids;
    const char *reason;
};
const AllowedSpelling allowedSpellings[] = {
    {"features/enhancement/longimage/LongImageView.cpp", "privacy-redaction image-annotation image-to-pdf",
        "hands its result to these tools"},
    {"features/conversion/imageformat/ImageToPDFHandoff.cpp", "image-to-pdf",
        "hands the converted images to the PDF tool"},
    {"features/organization/systemmonitor/SystemMonitorState.h", "mac-junk-cleaner", "opens the junk cleaner"},
    {"features/home/HomeToolLists.cpp",
        "mac-junk-cleaner mac-app-uninstaller pdf-compress scan-ocr image-compress local-transfer",
        "the home page's default pins"},
    {"features/home/MacHomeDashboardView.cpp", "video-slimming mac-junk-cleaner",
        "queues dropped videos for slimming and opens the junk cleaner"},
    {"features/home/MacDesktopRootView.cpp", "mac-system-monitor", "shows the system monitor as its sidebar page"},
    {"features/recent/RecentItemsEmptyView.cpp", "scan-ocr background-replacement pdf-compress collage",
        "the tools the empty Recent page offers"},
    // Names of the tool's own that are spelled like its identifier but are not it.
    {"features/enhancement/livephoto/LivePhotoService.cpp", "live-photo",
        "the name a failure gives a Live Photo without one"},
    {"features/enhancement/longimage/LongImageService.cpp", "long-image", "the stem of the output file's name"},
    {"features/enhancement/backgroundreplacement/BackgroundReplacementState.h", "background-replacement",
        "the name of the screen's scratch folder"},
};

bool isAllowedSpelling(const QString &relativePath, const QString &id)
{
    for (const AllowedSpelling &entry : allowedSpellings) {
        if (relativePath == QLatin1String(entry.file)
            && QString::fromLatin1(entry.ids).split(QLatin1Char(' ')).contains(id))
            return true;
    }
    return false;
}

bool isRegistrationHeader(const QString &relativePath)
{
    return relativePath.startsWith(QLatin1String("features/"))
        && relativePath.endsWith(QLatin1String("Registration.h"));
}

// The identifiers the registration headers among `files` declare, each with its header.
QHash<QString, QString> declaredIdentifiers(const QList<QPair<QString, QString>> &files)
{
    static const QRegularExpression constant(
        QStringLiteral("\\binline\\s+constexpr\\s+char\\s+\\w+\\s*\\[\\]\\s*=\\s*\"([^\"]+)\"\\s*;"));
    QHash<QString, QString> headers;
    for (const auto &[path, text] : files) {
        if (!isRegistrationHeader(path))
            continue;
        for (auto it = constant.globalMatch(SourceTree::codeWithoutLineComments(text)); it.hasNext();)
            headers.insert(it.next().captured(1), path);
    }
    return headers;
}

// The places under features/ among `files` that spell an identifier of `headers` in code other
// than its own header and the listed spellings.
QStringList extraSpellings(const QList<QPair<QString, QString>> &files, const QHash<QString, QString> &headers)
{
    QStringList found;
    for (const auto &[path, text] : files) {
        if (!path.startsWith(QLatin1String("features/")))
            continue;
        const QString code = SourceTree::codeWithoutLineComments(text);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            if (path != it.value() && code.contains(QLatin1Char('"') + it.key() + QLatin1Char('"'))
                && !isAllowedSpelling(path, it.key()))
                found << QStringLiteral("%1 spells \"%2\" (a constant of %3)").arg(path, it.key(), it.value());
        }
    }
    found.sort();
    return found;
}

} // namespace

TEST(ToolIdentifiers, ASecondSpellingOfAnIdentifierIsFound)
{
    const QString header = QStringLiteral("features/documents/x/XRegistration.h");
    const QString declarations = QStringLiteral(
        "inline constexpr char id[] = \"x-tool\";\ninline constexpr char cleanerID[] = \"mac-junk-cleaner\";\n");
    struct Case
    {
        const char *file;
        const char *text;
        bool found;
    };
    const Case cases[] = {
        {"features/documents/x/XState.h", "static constexpr auto toolID = \"x-tool\";\n", true},
        {"features/documents/x/XRegistration.cpp", "tool.id = QStringLiteral(\"x-tool\");\n", true},
        {"features/home/Y.cpp", "openTool(QLatin1String(\"x-tool\"));\n", true},
        {"features/home/HomeToolLists.cpp", "QStringLiteral(\"x-tool\")\n", true},
        {"features/y/YRegistration.h", "inline constexpr char id[] = \"x-tool\";\n", true},
        {"features/documents/x/XState.h", "static constexpr auto toolID = XRegistration::id;\n", false},
        {"features/documents/x/XState.h", "// records under \"x-tool\"\n", false},
        {"features/documents/x/XState.cpp", "key(QStringLiteral(\"x-tool-title\"));\n", false},
        {"app/Z.cpp", "route(QStringLiteral(\"x-tool\"));\n", false},
        {"features/home/HomeToolLists.cpp", "QStringLiteral(\"mac-junk-cleaner\")\n", false},
    };
    for (const Case &c : cases) {
        const QList<QPair<QString, QString>> files {
            {header, declarations}, {QString::fromLatin1(c.file), QString::fromLatin1(c.text)}};
        const QHash<QString, QString> headers = declaredIdentifiers(files);
        ASSERT_TRUE(headers.contains(QStringLiteral("x-tool")));
        EXPECT_EQ(!extraSpellings(files, headers).isEmpty(), c.found) << c.file << ": " << c.text;
    }
}

TEST(ToolIdentifiers, EachToolIdentifierIsSpelledOnceUnderFeatures)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR")) << "ORVANTA_SOURCE_DIR names the checkout";
    const auto files = SourceTree::files();
    const QHash<QString, QString> headers = declaredIdentifiers(files);
    // Every catalogue tool, which the registry holds one descriptor of, has its constant.
    for (const auto *catalogue : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *catalogue)
            EXPECT_TRUE(headers.contains(tool.id)) << tool.id.toStdString() << " is no registration header's constant";
    }
    const QStringList found = extraSpellings(files, headers);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(ToolIdentifiers, EveryListedSpellingIsStillThere)
{
    // An entry whose file no longer spells the identifier goes, so the list only names what is left.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR"));
    for (const AllowedSpelling &entry : allowedSpellings) {
        const std::optional<QString> code = SourceTree::code(QLatin1String(entry.file));
        ASSERT_TRUE(code) << entry.file;
        for (const QString &id : QString::fromLatin1(entry.ids).split(QLatin1Char(' ')))
            EXPECT_TRUE(code->contains(QLatin1Char('"') + id + QLatin1Char('"')))
                << entry.file << " no longer spells " << id.toStdString();
    }
}
