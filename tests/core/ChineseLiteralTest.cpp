// Interface texts in Chinese reach the screen only through the string tables: a string literal
// in src/ that holds Han characters is a table key (so every language has its own text) or
// one of the few listed texts that are data, never shown as they stand.
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"

namespace {

// Han-script literals that are not interface texts.
const QSet<QString> &dataTexts()
{
    static const QSet<QString> texts {
        // The video batch's marker for a cancelled item, which the task model compares
        // and shows as "mac-tasks.cancelled".
        QStringLiteral("已取消"),
        // Beginnings of the file names of screenshots, matched against the library's files.
        QStringLiteral("截屏"),
        QStringLiteral("截图"),
        QStringLiteral("屏幕截图"),
        QStringLiteral("螢幕擷圖"),
        QStringLiteral("螢幕截圖"),
        // Header words of a health table's time-of-day column, matched against imported files.
        QStringLiteral("时间"),
        QStringLiteral("時間"),
        QStringLiteral("時刻"),
        // A photo's quality recommendation as stored in its score's JSON.
        QStringLiteral("建议检查"),
        // Raw values of the tool categories: part of the stored sidebar destination ids.
        QStringLiteral("文档处理"),
        QStringLiteral("图片工具"),
        QStringLiteral("相册整理"),
        QStringLiteral("文件工具"),
        QStringLiteral("健康记录"),
        // Raw values that name enumeration cases; their screens show title keys.
        QStringLiteral("轻度"),
        QStringLiteral("标准"),
        QStringLiteral("强力"), // PDF compression levels
        QStringLiteral("微信分享 (<10MB)"),
        QStringLiteral("邮件附件 (<5MB)"),
        QStringLiteral("高清留存 (画质优先)"), // PDF presets
        QStringLiteral("适合传输"),
        QStringLiteral("高清平衡"),
        QStringLiteral("原图无损"), // images-to-PDF qualities
        QStringLiteral("原图尺寸"), // the images-to-PDF page size of the original image
        QStringLiteral("还原"),
        QStringLiteral("清晰"),
        QStringLiteral("通透"),
        QStringLiteral("暖色"), // photo looks
        QStringLiteral("冷色"),
        QStringLiteral("胶片"),
        QStringLiteral("日系"),
        QStringLiteral("鲜明"),
        QStringLiteral("电影"),
        QStringLiteral("复古"),
        QStringLiteral("黑白"),
        QStringLiteral("应用主程序"),
        QStringLiteral("支持库与本地数据"),
        QStringLiteral("缓存与临时数据库"), // leftover kinds
        QStringLiteral("偏好设置与注册表"),
        QStringLiteral("窗口恢复状态"),
        QStringLiteral("沙盒隔离容器"),
        QStringLiteral("诊断与运行日志"),
        // Words read from photos by text recognition: receipt and parcel labels, ID cards,
        // the labels of blood-pressure monitors.
        QStringLiteral("发票"),
        QStringLiteral("快递"),
        QStringLiteral("运单"),
        QStringLiteral("取件"),
        QStringLiteral("身份证"),
        QStringLiteral("收据"),
        QStringLiteral("订单"),
        QStringLiteral("高压"),
        QStringLiteral("最高"),
        QStringLiteral("低压"),
        QStringLiteral("最低"),
        QStringLiteral("脉搏"),
        QStringLiteral("脈拍"),
        // Column headings of imported health CSV files.
        QStringLiteral("日期"),
        QStringLiteral("时间"),
        QStringLiteral("收缩"),
        QStringLiteral("舒张"),
        QStringLiteral("心率"),
        QStringLiteral("时段"),
        QStringLiteral("血糖"),
        QStringLiteral("时机"),
        QStringLiteral("体重"),
        QStringLiteral("备注"),
        QStringLiteral("单位"),
        // Process names the system monitor recognizes.
        QStringLiteral("uu远程"),
        QStringLiteral("访达"),
        QStringLiteral("程序坞"),
        QStringLiteral("邮件"),
        QStringLiteral("聚焦"),
        QStringLiteral("自动填充"),
        // Object names (identifiers for tests and tools, never shown).
        QStringLiteral("智能消除笔刷"),
        QStringLiteral("更换图片"),
        QStringLiteral("选择图片"),
        // The language menu names each language in its own script, the same in every interface.
        QStringLiteral("简体中文 (Simplified Chinese)"),
        QStringLiteral("繁體中文 (Traditional Chinese)"),
        QStringLiteral("日本語 (Japanese)"),
    };
    return texts;
}

bool hasHan(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

struct Literal
{
    int line;
    QString text;
};

// The text of an ordinary literal's body, with the escapes tables never hold undone.
QString unescaped(QStringView body)
{
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != QLatin1Char('\\') || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        const QChar next = body[++i];
        text += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('t') ? QChar(u'\t') : next;
    }
    return text;
}

// The string literals of a C++ source outside comments, adjacent ones joined as the compiler does.
QList<Literal> stringLiterals(const QString &source)
{
    QList<Literal> found;
    const qsizetype n = source.size();
    int line = 1;
    bool joins = false; // only white space since the previous literal: the compiler joins them
    auto add = [&](int at, const QString &text) {
        if (joins)
            found.last().text += text;
        else
            found.append({at, text});
        joins = true;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (source.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(source).mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
        } else if (c == QLatin1Char('R') && i + 1 < n && source[i + 1] == QLatin1Char('"')
            && (i == 0
                || !(source[i - 1].isLetterOrNumber() && source[i - 1] != QLatin1Char('u')
                    && source[i - 1] != QLatin1Char('U') && source[i - 1] != QLatin1Char('L')
                    && source[i - 1] != QLatin1Char('8')))) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = source.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            add(line, source.mid(open + 1, end - open - 1));
            line += int(QStringView(source).mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && source[j] != QLatin1Char('"') && source[j] != QLatin1Char('\n'))
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            add(line, unescaped(QStringView(source).mid(i + 1, j - i - 1)));
            i = j + 1;
        } else if (c == QLatin1Char('\'') && (i == 0 || !source[i - 1].isDigit())) {
            // A character literal; a quote after a digit separates digits.
            qsizetype j = i + 1;
            while (j < n && source[j] != QLatin1Char('\'') && source[j] != QLatin1Char('\n'))
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            i = j + 1;
            joins = false;
        } else {
            if (!c.isSpace() && c != QLatin1Char('u') && c != QLatin1Char('U') && c != QLatin1Char('L')
                && c != QLatin1Char('8'))
                joins = false;
            ++i;
        }
    }
    return found;
}

QStringList hanLiteralsOutsideTables(const QString &root)
{
    const QStringList keys = AppLocalization::tableKeys(QStringLiteral("en"));
    const QSet<QString> english(keys.cbegin(), keys.cend());
    QStringList stray;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const Literal &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
            if (hasHan(literal.text) && !english.contains(literal.text) && !dataTexts().contains(literal.text))
                stray << QStringLiteral("%1:%2: %3").arg(path.mid(root.size() + 1)).arg(literal.line).arg(literal.text);
        }
    }
    return stray;
}

} // namespace

TEST(ChineseLiterals, TheScannerFindsLiteralsOutsideComments)
{
    const QString source
        = QStringLiteral("// \"注释\"\nauto a = QStringLiteral(\"第一\" \"行\");\n/* \"块\" */ auto b = u\"二\";\n"
                         "int n = 10'000; char q = '\"'; auto r = R\"x(原\"样)x\";\n");
    QStringList texts;
    QList<int> lines;
    for (const Literal &literal : stringLiterals(source)) {
        texts << literal.text;
        lines << literal.line;
    }
    EXPECT_EQ(texts, (QStringList {QStringLiteral("第一行"), QStringLiteral("二"), QStringLiteral("原\"样")}));
    EXPECT_EQ(lines, (QList<int> {2, 3, 4}));
}

TEST(ChineseLiterals, EveryHanLiteralInTheSourcesIsATableKeyOrListedData)
{
    const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty()) << "ORVANTA_SOURCE_DIR names the checkout";
    const QStringList stray = hanLiteralsOutsideTables(root + QStringLiteral("/src"));
    EXPECT_TRUE(stray.isEmpty()) << "Chinese shown in every language; add these to the tables:\n"
                                 << stray.join(QLatin1Char('\n')).toStdString();
}

TEST(ChineseLiterals, TablesOfLanguagesNotWrittenInHanHoldNoHan)
{
    for (AppLanguage language : AppLanguages::allCases()) {
        const QString code = AppLanguages::rawValue(language);
        if (language == AppLanguage::system || code.startsWith(QLatin1String("zh")) || code == QLatin1String("ja"))
            continue;
        const QLocale locale(code);
        for (const QString &key : AppLocalization::tableKeys(code)) {
            EXPECT_FALSE(hasHan(AppLocalization::string(key, locale)))
                << code.toStdString() << " " << key.toStdString();
            for (const QString &form : AppLocalization::pluralForms(code, key))
                EXPECT_FALSE(hasHan(form)) << code.toStdString() << " " << key.toStdString();
        }
    }
}
