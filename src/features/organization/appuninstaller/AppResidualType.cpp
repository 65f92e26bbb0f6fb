/*
 * Keeps what the program knows about each kind of leftover in one constant table: a raw string, a
 * localization key and a symbol name. The lookups by kind share one row finder, and the reverse
 * lookup searches the same table, so text from rawValue() reads back through fromRawValue() as the
 * same kind. A new kind needs a row here as well as an enum value.
 */
#include "features/organization/appuninstaller/AppResidualType.h"

#include "core/localization/AppLocalization.h"

namespace {

struct Row
{
    AppResidualType type;
    const char16_t *raw;
    const char *key;
    const char *symbol;
};

constexpr Row rows[] = {
    {AppResidualType::mainApp, u"应用主程序", "app-uninstaller.residual-main-app", "app.badge.fill"},
    {AppResidualType::applicationSupport, u"支持库与本地数据", "app-uninstaller.residual-app-support",
        "folder.badge.gearshape"},
    {AppResidualType::caches, u"缓存与临时数据库", "app-uninstaller.residual-caches",
        "arrow.triangle.2.circlepath.circle.fill"},
    {AppResidualType::preferences, u"偏好设置与注册表", "app-uninstaller.residual-preferences", "gearshape.2.fill"},
    {AppResidualType::savedState, u"窗口恢复状态", "app-uninstaller.residual-saved-state", "macwindow.badge.plus"},
    {AppResidualType::container, u"沙盒隔离容器", "app-uninstaller.residual-container", "shippingbox.fill"},
    {AppResidualType::logs, u"诊断与运行日志", "app-uninstaller.residual-logs", "doc.text.magnifyingglass"},
};

const Row &rowOf(AppResidualType type)
{
    for (const Row &row : rows) {
        if (row.type == type)
            return row;
    }
    // A value without a row gets the first one, mainApp, so the returned reference is valid for
    // any input.
    return rows[0];
}

} // namespace

namespace AppResidualTypes {

QList<AppResidualType> allCases()
{
    QList<AppResidualType> cases;
    // The order of the table is the order callers get.
    for (const Row &row : rows)
        cases << row.type;
    return cases;
}

QString rawValue(AppResidualType type)
{
    return QString::fromUtf16(rowOf(type).raw);
}

std::optional<AppResidualType> fromRawValue(const QString &raw)
{
    // The match is exact, so case and spaces count; unknown text gives nullopt, not the first row.
    for (const Row &row : rows) {
        if (raw == QString::fromUtf16(row.raw))
            return row.type;
    }
    return std::nullopt;
}

QString titleKey(AppResidualType type)
{
    return QString::fromLatin1(rowOf(type).key);
}

QString localizedTitle(AppResidualType type)
{
    return AppLocalization::string(titleKey(type));
}

QString systemImage(AppResidualType type)
{
    return QString::fromLatin1(rowOf(type).symbol);
}

} // namespace AppResidualTypes
