/*
 * Turns a process's name, bundle id, memory and process count into what the monitor shows: a name,
 * an icon, a category and a line of advice. An ordered keyword table is tried first, then the
 * names of desktop session processes, then the caller's word on whether it is a regular
 * application, and last a general background service. The first match ends the search, so the
 * order of tests and rows is part of the result. A second table describes the categories
 * themselves and is indexed by the enum's value, so its rows must follow the enum. Both tables are
 * constant; the texts depend on the selected language.
 */
#include "core/services/system/ProcessClassifier.h"

#include <QDir>
#include <QStringList>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

namespace ProcessClassifier {

namespace {

// One known program. The display name and the advice are also the keys their translations are
// looked up by, so rewording one here needs the same change in the translations.
struct Row
{
    QStringList keywords;
    const char *displayName;
    const char *icon;
    ProcessCategory category;
    const char *cacheFolder; // under the user's cache folder; null where the program keeps none
    // The advice, with %C for the process count and %M for the memory.
    const char *insight;
};

using C = ProcessCategory;

// Keywords are compared with lower-cased text, so a capital letter left in one would keep it from
// ever matching.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *word : list)
        result << QString::fromUtf8(word).toLower();
    return result;
}

const QList<Row> &rows()
{
    // Keywords match anywhere in the text and the first row wins, so a longer keyword must stand
    // before a shorter one it contains: "safariplatformsupport" before "safari", and "xcode"
    // before "code". A new row with a short keyword belongs below the rows it could take matches
    // from.
    static const QList<Row> table = {
        {words({"chrome"}), "Google Chrome", "globe", C::webBrowser, "google-chrome",
            "包含网页标签页与扩展运行时%C，已占用 %M 内存，建议释放闲置标签页。"},
        {words({"safariplatformsupport"}), "密码与自动填充服务", "key.fill", C::systemSecurity, nullptr,
            "macOS 系统级密码钥匙串与表单自动填充引擎。"},
        {words({"safari"}), "Safari 浏览器", "safari", C::webBrowser, nullptr,
            "macOS 原生浏览器%C，占用 %M 内存，可清理历史网页缓存腾出空间。"},
        {words({"xcode"}), "Xcode", "hammer.fill", C::developerTool, nullptr,
            "Apple 官方集成开发套件，当前占用 %M 内存，伴随构建产物与索引缓存。"},
        {words({"wechat", "weixin"}), "微信", "message.fill", C::socialMessaging, nullptr,
            "日常即时通讯工具%C，包含聊天图片、文件预览与小程序渲染，已占用 %M 内存。"},
        {words({"wework", "企业微信"}), "企业微信", "briefcase.fill", C::officeCollaboration, nullptr,
            "企业级沟通与办公协同台，当前平稳运行，占用 %M 内存。"},
        {words({"lark", "feishu"}), "飞书 (Feishu)", "paperplane.fill", C::officeCollaboration, nullptr,
            "多维办公与文档协作中心%C，已占用 %M 内存。"},
        {words({"workbuddy"}), "WorkBuddy", "person.2.fill", C::officeCollaboration, nullptr,
            "办公协同辅助工具，活跃运行中，占用 %M 内存。"},
        {words({"antigravity", "gemini"}), "Antigravity", "chevron.left.forwardslash.chevron.right", C::aiAssistant,
            nullptr, "高级智能编程辅助代理运行时%C，持续监听与协作中。"},
        {words({"studio", "android"}), "Android Studio", "laptopcomputer.and.arrow.down", C::developerTool, nullptr,
            "Google 官方 Android 应用开发 IDE，占用 %M 内存。"},
        {words({"obsidian"}), "Obsidian", "note.text", C::desktopApp, nullptr,
            "本地 Markdown 知识库与笔记工具，占用 %M 内存。"},
        {words({"code"}), "Visual Studio Code", "chevron.left.forwardslash.chevron.right", C::developerTool, nullptr,
            "轻量级现代代码编辑器与插件运行时。"},
        {words({"figma"}), "Figma", "paintbrush.fill", C::designTool, nullptr,
            "矢量界面与体验设计工具，包含画布图形渲染缓存。"},
        {words({"uuremote", "uu远程"}), "UU远程", "display", C::desktopApp, nullptr,
            "低延迟高清远程桌面控制端，占用 %M 内存。"},
        {words({"clash", "verge"}), "Clash Verge", "network", C::networkTool, nullptr, "网络协议分流与代理管理工具。"},
        {words({"wetype", "微信输入法"}), "微信输入法", "keyboard.fill", C::inputTool, nullptr,
            "中文智能输入法引擎与服务扩展%C。"},
        {words({"finder", "访达"}), "访达 (Finder)", "folder.fill", C::systemCore, nullptr,
            "macOS 核心文件管理与桌面窗口宿主。"},
        {words({"dock", "程序坞"}), "程序坞 (Dock)", "dock.rectangle", C::systemCore, nullptr,
            "macOS 应用启动台与快速切换栏界面进程。"},
        {words({"controlcenter", "控制中心"}), "控制中心", "switch.2", C::systemCore, nullptr,
            "系统快捷设置、音量与亮度集成管理中枢。"},
        {words({"notificationcenter", "通知中心"}), "通知中心", "bell.badge.fill", C::systemCore, nullptr,
            "管理并展示各应用发送的系统级横幅与通知。"},
        {words({"mail", "邮件"}), "邮件 (Apple Mail)", "envelope.fill", C::systemCore, nullptr,
            "macOS 原生电子邮件收发与同步客户端。"},
        {words({"spotlight", "聚焦", "mds"}), "聚焦搜索 (Spotlight)", "magnifyingglass", C::systemSearch, nullptr,
            "macOS 全局快速检索与本地元数据索引引擎。"},
        {words({"windowserver"}), "WindowServer", "macwindow", C::systemCore, nullptr,
            "macOS 统一图形显示合成服务，负责渲染所有屏幕窗口与动效。"},
        {words({"kernel"}), "kernel_task", "cpu", C::systemCore, nullptr, "macOS 操作内核，负责硬件调度与温控管理。"},
        {words({"widget"}), "系统小组件服务", "square.grid.2x2", C::systemCore, nullptr,
            "macOS 桌面小组件与状态栏控件渲染服务。"},
        {words({"openandsavepanel"}), "文件选取对话框服务", "doc.badge.arrow.up", C::systemCore, nullptr,
            "macOS 系统原生文件打开与保存面板桥接进程。"},
        {words({"自动填充"}), "密码与自动填充服务", "key.fill", C::systemSecurity, nullptr,
            "macOS 系统级密码钥匙串与表单自动填充引擎。"},
        {words({"webkit.webcontent"}), "WebKit 网页渲染进程", "globe", C::systemCore, nullptr,
            "负责沙盒内渲染网页及 HTML 视图的系统服务。"},
    };
    return table;
}

// The desktop session's own processes; ending one could end the session.
std::optional<ProcessCategory> sessionCategory(const QString &name)
{
    // The name must arrive in lower case. These lists match whole names, so "systemd-resolved" is
    // not taken for "systemd".
    static const QStringList core = words({"gnome-shell", "xorg", "xwayland", "plasmashell", "systemd", "dbus-daemon",
        "dbus-broker", "nautilus", "dolphin", "nemo", "thunar", "caja", "pcmanfm"});
    static const QStringList security = words({"gnome-keyring-daemon", "kwalletd5", "kwalletd6", "kwalletd"});
    static const QStringList search = words({"tracker-miner-fs-3", "tracker-miner-fs", "localsearch-3", "localsearch",
        "baloo_file", "baloo_file_extractor"});
    // The prefixes cover the variants of one program, such as "kwin_x11" and "kwin_wayland".
    if (core.contains(name) || name.startsWith(QLatin1String("kwin"))
        || name.startsWith(QLatin1String("gnome-session")))
        return ProcessCategory::systemCore;
    if (security.contains(name))
        return ProcessCategory::systemSecurity;
    if (search.contains(name))
        return ProcessCategory::systemSearch;
    return std::nullopt;
}

} // namespace

// An unset, empty or relative XDG_CACHE_HOME falls back to .cache in the given home. Cleaning the
// configured path drops a trailing slash, so the caller can append "/" and a folder name.
QString cacheFolder(const QString &home)
{
    const QString configured = qEnvironmentVariable("XDG_CACHE_HOME");
    return QDir::isAbsolutePath(configured) ? QDir::cleanPath(configured) : home + QStringLiteral("/.cache");
}

QString memoryText(qint64 bytes)
{
    const double megabytes = double(bytes) / 1048576.0;
    const QLocale locale = AppLocalization::selectedLocale();
    // 1610612736 bytes are 1536 megabytes, which reaches 1024 and is shown as 1.5 of the next
    // unit. Below that no decimals are shown. The locale sets the decimal sign.
    if (megabytes >= 1024)
        return locale.toString(megabytes / 1024, 'f', 1) + QLatin1Char(' ') + ByteCountFormatter::unitSymbol(2, locale);
    return locale.toString(megabytes, 'f', 0) + QLatin1Char(' ') + ByteCountFormatter::unitSymbol(1, locale);
}

// The caller must pick this for the application's own process; analyzeProcessMetadata does not
// recognise it. The advice has no placeholders, so it needs neither memory nor count.
Metadata ownApplicationMetadata()
{
    return {AppLocalization::string(QStringLiteral("Tandrel (当前应用)")),
        QStringLiteral("wrench.and.screwdriver.fill"), C::desktopApp, std::nullopt,
        AppLocalization::string(QStringLiteral("本地文件处理与系统增强工具箱，安全沙盒运行中。"))};
}

// Always gives a result: a process that nothing recognises ends up as a background service. The
// home folder matters only for rows that name a cache folder.
Metadata analyzeProcessMetadata(const QString &rawName, const QString &bundleId, qint64 memory, bool isRegular,
    int processCount, const QString &home)
{
    // The space keeps a keyword from matching across the end of the name and the start of the
    // bundle id, as no keyword contains one. Either part alone is enough:
    // "com.apple.WebKit.WebContent" finds its row whatever the name is.
    const QString search = (rawName + QLatin1Char(' ') + bundleId).toLower();
    // For 0 or 1 processes the text is empty and %C simply disappears. Otherwise it brings its own
    // leading space, so the advice has none before %C.
    const QString count
        = processCount < 2 ? QString() : AppLocalization::plural(QStringLiteral(" (共 %lld 个进程)"), processCount);
    auto insight = [&](const char *text) {
        // The text is translated with its placeholders still in it and filled in afterwards;
        // filling it first would change the key and find no translation. Translations must
        // therefore keep %C and %M.
        return AppLocalization::string(QString::fromUtf8(text))
            .replace(QLatin1String("%C"), count)
            .replace(QLatin1String("%M"), memoryText(memory));
    };
    for (const Row &row : rows()) {
        for (const QString &keyword : row.keywords) {
            if (!search.contains(keyword))
                continue;
            Metadata m {AppLocalization::string(QString::fromUtf8(row.displayName)), QString::fromLatin1(row.icon),
                row.category, std::nullopt, insight(row.insight)};
            // With the home "/home/u" and no XDG_CACHE_HOME, Chrome gets
            // "/home/u/.cache/google-chrome". Whether the folder exists is not checked here.
            if (row.cacheFolder)
                m.associatedCachePath = cacheFolder(home) + QLatin1Char('/') + QString::fromLatin1(row.cacheFolder);
            return m;
        }
    }

    // An empty name falls back to the last part of the bundle id, "Notes" for "com.example.Notes",
    // and to a general label when that is empty too.
    QString displayName = rawName;
    if (displayName.isEmpty())
        displayName = bundleId.isEmpty() ? AppLocalization::string(QStringLiteral("系统服务"))
                                         : bundleId.split(QLatin1Char('.')).last();
    // Tested before isRegular, so a file manager such as nautilus stays a system process even when
    // it counts as a regular application. Only the name is compared here, not the bundle id.
    if (const auto session = sessionCategory(rawName.toLower()))
        return {displayName, QStringLiteral("gearshape.fill"), *session, std::nullopt,
            insight("系统后台基础服务%C，当前占用 %M 运行内存。")};
    if (isRegular)
        return {displayName, QStringLiteral("app.fill"), C::desktopApp, std::nullopt,
            insight("活跃桌面应用程序%C，当前占用 %M 运行内存。")};
    return {displayName, QStringLiteral("gearshape.fill"), C::backgroundService, std::nullopt,
        insight("macOS 系统后台基础服务%C，当前占用 %M 运行内存。")};
}

} // namespace ProcessClassifier

namespace ProcessCategories {

namespace {

// The raw name is what rawValue gives out and fromRawValue reads back, so changing one makes its
// old spelling unknown. Raw names and keys are read as Latin-1 and must stay ASCII.
struct CategoryRow
{
    ProcessCategory category;
    const char *raw;
    const char *key;
    ProcessTintGroup tint;
};

using T = ProcessTintGroup;
using PC = ProcessCategory;

// Row n must describe the category whose enum value is n. Moving a row, or adding an enumerator
// without a row at the same position, would give categories the wrong name, key and tint.
constexpr CategoryRow categoryRows[] = {
    {PC::webBrowser, "webBrowser", "monitor.category.web-browser", T::web},
    {PC::developerTool, "developerTool", "monitor.category.developer-tool", T::developer},
    {PC::socialMessaging, "socialMessaging", "monitor.category.social", T::social},
    {PC::officeCollaboration, "officeCollaboration", "monitor.category.office", T::office},
    {PC::aiAssistant, "aiAssistant", "monitor.category.ai-assistant", T::ai},
    {PC::designTool, "designTool", "monitor.category.design", T::media},
    {PC::networkTool, "networkTool", "monitor.category.network", T::neutral},
    {PC::inputTool, "inputTool", "monitor.category.input", T::neutral},
    {PC::mediaPlayer, "mediaPlayer", "monitor.category.media", T::media},
    {PC::systemCore, "systemCore", "monitor.category.system-core", T::system},
    {PC::systemSecurity, "systemSecurity", "monitor.category.system-security", T::system},
    {PC::systemSearch, "systemSearch", "monitor.category.system-search", T::system},
    {PC::desktopApp, "desktopApp", "monitor.category.desktop-app", T::neutral},
    {PC::backgroundService, "backgroundService", "monitor.category.background-service", T::neutral},
};

// The index is not checked, so the category must be one that has a row.
const CategoryRow &rowOf(ProcessCategory category)
{
    return categoryRows[int(category)];
}

} // namespace

// The cases come in the table's order, which is also the enum's.
QList<ProcessCategory> allCases()
{
    QList<ProcessCategory> cases;
    for (const CategoryRow &row : categoryRows)
        cases << row.category;
    return cases;
}

QString rawValue(ProcessCategory category)
{
    return QString::fromLatin1(rowOf(category).raw);
}

// Compares exactly and with case: "webBrowser" is found, while "webbrowser" or an empty string
// gives nothing. Raw names must differ from each other, or the earlier row would answer for both.
std::optional<ProcessCategory> fromRawValue(const QString &raw)
{
    for (const CategoryRow &row : categoryRows) {
        if (raw == QLatin1String(row.raw))
            return row.category;
    }
    return std::nullopt;
}

// Gives the key, not the text; the caller translates it, so the result does not depend on the
// language.
QString localizationKey(ProcessCategory category)
{
    return QString::fromLatin1(rowOf(category).key);
}

// Categories can share a group: design tools and media players both give media, so a tint does not
// lead back to one category.
ProcessTintGroup tintGroup(ProcessCategory category)
{
    return rowOf(category).tint;
}

} // namespace ProcessCategories
