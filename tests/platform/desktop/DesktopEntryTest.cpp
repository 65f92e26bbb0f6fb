// The desktop entry reader: groups, escapes, lists, localized keys and Exec quoting.
#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/desktop/DesktopEntry.h"

TEST(DesktopEntry, ReadsTheMainGroupWithEscapesListsAndLocales)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::parse(
        "# comment\n[Other]\nName=Wrong\n[Desktop Entry]\nType=Application\nName = Plain \nName[de]=Deutsch\n"
        "Name[sr@latin]=Latinica\nName[zh_CN]=\xe6\xbc\x94\xe7\xa4\xba\nComment=a\\sb\\nc\\\\d\\te\n"
        "Keywords=one;two\\;three;;four;\nName=Second\nNoDisplay=true\n[Desktop Action x]\nName=Action\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value(QStringLiteral("Name")), QStringLiteral("Plain"));
    EXPECT_EQ(entry->value(QStringLiteral("Comment")), QStringLiteral("a b\nc\\d\te"));
    EXPECT_EQ(entry->list(QStringLiteral("Keywords")),
        QStringList({QStringLiteral("one"), QStringLiteral("two;three"), QStringLiteral("four")}));
    EXPECT_FALSE(entry->isVisibleApplication());
    struct Case
    {
        QStringList languages;
        QString expected;
    };
    const QList<Case> cases = {
        {{QStringLiteral("de_AT.UTF-8")}, QStringLiteral("Deutsch")},
        {{QStringLiteral("sr_RS@latin")}, QStringLiteral("Latinica")},
        {{QStringLiteral("fr_FR"), QStringLiteral("zh_CN")}, QString::fromUtf8("\xe6\xbc\x94\xe7\xa4\xba")},
        {{QStringLiteral("zh_TW")}, QStringLiteral("Plain")},
        {{}, QStringLiteral("Plain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entry->localized(QStringLiteral("Name"), c.languages), c.expected)
            << c.languages.join(u',').toStdString();
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Action x]\nName=A\n"));
    EXPECT_TRUE(DesktopEntry::parse("[Desktop Entry]\nType=Application\n")->isVisibleApplication());
}

TEST(DesktopEntry, SplitsExecLines)
{
    struct Case
    {
        QString exec;
        QStringList arguments;
        QString program;
    };
    const QList<Case> cases = {
        {QStringLiteral("gedit %U"), {QStringLiteral("gedit")}, QStringLiteral("gedit")},
        {QStringLiteral("\"/opt/My App/run\" --a \"x \\\"y\\\" \\$z\" 100%%"),
            {QStringLiteral("/opt/My App/run"), QStringLiteral("--a"), QStringLiteral("x \"y\" $z"),
                QStringLiteral("100%")},
            QStringLiteral("/opt/My App/run")},
        {QStringLiteral("env LANG=C GDK_BACKEND=x11 /usr/bin/tool --x"),
            {QStringLiteral("env"), QStringLiteral("LANG=C"), QStringLiteral("GDK_BACKEND=x11"),
                QStringLiteral("/usr/bin/tool"), QStringLiteral("--x")},
            QStringLiteral("/usr/bin/tool")},
        {QStringLiteral("\"\" x"), {QString(), QStringLiteral("x")}, QString()},
        {QString(), {}, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DesktopEntry::execArguments(c.exec), c.arguments) << c.exec.toStdString();
        EXPECT_EQ(DesktopEntry::execProgram(c.exec), c.program) << c.exec.toStdString();
    }
    EXPECT_EQ(
        DesktopEntry::execProgram(QStringLiteral("/usr/bin/python3 -u /opt/tool/main.py"), {QStringLiteral("python3")}),
        QStringLiteral("/opt/tool/main.py"));
}
