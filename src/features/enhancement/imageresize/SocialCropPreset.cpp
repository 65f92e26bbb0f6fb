/*
 * Holds the crop presets as one constant table and answers questions about them by looking up a
 * row. The enum value is the row's index, so the table's order and the enum's order are a single
 * contract. Listing the presets and parsing a raw name both walk that same table, while pixel
 * heights are either read from a row or worked out from its ratio. Nothing here changes after
 * start-up, apart from the list that is built on first use.
 */
#include "features/enhancement/imageresize/SocialCropPreset.h"

#include <cmath>
#include <limits>

#include "core/localization/AppLocalization.h"

namespace SocialCropPresets {
namespace {

// One table row. The aspect is width divided by height, so portrait presets lie below 1. The print
// sizes are 0 in rows whose isPhoto is false, and printSizeMillimetres keeps those zeros from
// being handed out.
struct PresetInfo
{
    const char *raw;
    const char *titleText;
    const char *ratio;
    bool isPhoto;
    double aspect;
    int outputWidth;
    int fixedHeight; // 0: computed from the ratio
    double printWidthMm;
    double printHeightMm;
    const char *tag;
    const char *sub;
    const char *why;
};

// Rows must stay in the order of the SocialCropPreset enumerators: a row inserted or moved on one
// side only would give a preset its neighbour's data, with no compile error.
const PresetInfo kPresets[] = {
    {"square", "image-resize.preset.square", "1:1", false, 1.0, 1080, 0, 0, 0, "社交通用头像 · 朋友圈九宫格",
        "正方形头像防边缘盲切",
        "微信、微博、钉钉等几乎所有 App 头像均强制 1:1 显示。若直接上传长方形图，平台会从几何中心自动强行裁剪，极易切掉头顶或下巴；提前裁成 1:1 可精准掌控画面。"},
    {"threeByFour", "image-resize.preset.three-by-four", "3:4", false, 3.0 / 4.0, 1080, 0, 0, 0,
        "小红书笔记 · 微博图文", "双列瀑布流黄金曝光面积",
        "小红书等双列瀑布流中，3:4 是单图允许的最大高度（比 1:1 多出 33% 视觉展示面积），大幅提升吸睛度与点击率；且超过 3:4 的长图在信息流中会被强制截断头尾，导致封面标题不全。"},
    {"fourByFive", "image-resize.preset.four-by-five", "4:5", false, 4.0 / 5.0, 1080, 0, 0, 0, "Instagram · 国际社群",
        "单列信息流最大视口高度",
        "Instagram 单张 Feed 帖子允许的最大纵向显示比例。在单列竖滑时几乎占据整个手机屏幕，视觉冲击力极强，且避免了被平台强行裁切。"},
    {"nineBySixteen", "image-resize.preset.nine-by-sixteen", "9:16", false, 9.0 / 16.0, 1080, 0, 0, 0,
        "抖音 · 视频号 · 竖屏全屏", "全屏沉浸播放，上下无黑边",
        "现代智能手机的标准全屏物理比例。制作抖音/视频号全屏封面、朋友圈长图、手机壁纸或 Stories 故事时，上下完全贴合，没有任何黑边或模糊色块。"},
    {"sixteenByNine", "image-resize.preset.sixteen-by-nine", "16:9", false, 16.0 / 9.0, 1080, 0, 0, 0,
        "视频封面通用 · 横版图文配图", "推文次条与横版视频标准封面",
        "视频平台封面（YouTube 1280×720 等横版视频）与公众号正文横图、横版壁纸的通用比例。视野宽广，便于排版大标题文字与全景场景；注意 B站封面官方为 1.6:1（1146×717）、公众号头图为 2.35:1，按需另裁。"},
    {"twoByThree", "2:3 冲印相框", "2:3", false, 2.0 / 3.0, 1200, 0, 0, 0, "6寸相片冲印 · 35mm单反画幅",
        "标准 6寸洗照片 · 全幅不切边",
        "单反与微单相机 35mm 传感器及冲印 6寸（4R，102×152mm）照片的标准比例。1200×1800 像素恰为 300 DPI 冲印标准分辨率，洗照片、配相框满幅不留白边亦不切掉画面边缘。"},
    {"fourByThree", "4:3 经典相机", "4:3", false, 4.0 / 3.0, 1440, 0, 0, 0, "数码相机 · 平板横屏",
        "摄影标准画幅与画册排版",
        "经典数码相机、大部分智能手机拍照默认传感器比例及 iPad 全屏展示比例。构图均衡稳健，非常适宜纪实摄影、风景拍摄与排版展示。"},
    {"smallOneInch", "小一寸", "22×32mm", true, 260.0 / 378.0, 260, 378, 22, 32, "小一寸证件照 · 驾驶证、简历附照",
        "300 DPI 冲印标准规格",
        "国内驾驶证、部分简历附照采用小一寸（22×32毫米）。按 300 DPI 冲印标准换算为 260×378 像素，提前按此比例裁剪可避免打印时被二次裁切或留白。"},
    {"oneInch", "一寸证件", "25×35mm", true, 25.0 / 35.0, 295, 413, 25, 35, "一寸证件照 · 求职简历、入职登记",
        "最常用的证件照规格",
        "一寸照（25×35毫米）是国内求职简历、入职登记、学生证等场景使用最频繁的证件照规格，按 300 DPI 换算为 295×413 像素。提前裁好一张备用，随取随用。"},
    {"largeOneInch", "大一寸", "33×48mm", true, 390.0 / 567.0, 390, 567, 33, 48, "大一寸证件照 · 护照签证、执业证书",
        "同小二寸 / 护照规格",
        "大一寸（33×48毫米）与中国护照、部分国家签证及执业资格认证照片同规格，按 300 DPI 换算为 390×567 像素。注意护照办理要求白底，建议裁剪后再行换底并核对当地受理方的分辨率要求。"},
    {"twoInch", "二寸证件", "35×49mm", true, 413.0 / 579.0, 413, 579, 35, 49, "二寸证件照 · 资格证书、结婚登记",
        "证书与登记照常用规格",
        "二寸照（35×49毫米）常见于职业资格证书、结婚登记等场景，按 300 DPI 换算为 413×579 像素。构图时建议头顶与肩部之间留出适当空间，避免打印后被裁切。"},
};

const PresetInfo &info(SocialCropPreset preset)
{
    // Unchecked index: the value must be one of the declared enumerators, which holds for values
    // from allCases and fromRawValue.
    return kPresets[static_cast<int>(preset)];
}

} // namespace

const QList<SocialCropPreset> &allCases()
{
    static const QList<SocialCropPreset> cases = [] {
        QList<SocialCropPreset> list;
        // The table's length decides how many cases exist, so a new row is listed without a change
        // here, provided the enum has gained its enumerator.
        for (int i = 0; i < int(std::size(kPresets)); ++i)
            list.append(static_cast<SocialCropPreset>(i));
        return list;
    }();
    return cases;
}

QString rawValue(SocialCropPreset preset)
{
    return QString::fromLatin1(info(preset).raw);
}

std::optional<SocialCropPreset> fromRawValue(const QString &raw)
{
    for (SocialCropPreset preset : allCases()) {
        if (rawValue(preset) == raw)
            return preset;
    }
    return std::nullopt;
}

QString title(SocialCropPreset preset)
{
    return AppLocalization::string(info(preset).titleText);
}

QString ratioText(SocialCropPreset preset)
{
    // UTF-8, because the photo rows hold a multiplication sign, which takes two bytes and would
    // come out as two characters if read as Latin-1.
    return QString::fromUtf8(info(preset).ratio);
}
QString platformTag(SocialCropPreset preset)
{
    return AppLocalization::string(info(preset).tag);
}
QString subtitle(SocialCropPreset preset)
{
    return AppLocalization::string(info(preset).sub);
}
QString whyUseExplanation(SocialCropPreset preset)
{
    return AppLocalization::string(info(preset).why);
}
bool isPhotoPreset(SocialCropPreset preset)
{
    return info(preset).isPhoto;
}

qint64 outputHeight(SocialCropPreset preset, qint64 width)
{
    // Width over aspect gives the height: for 3:4 at width 1080, 1080 / 0.75 = 1440.
    const double height = std::round(double(width) / info(preset).aspect);
    // Written as a negated comparison so that a NaN also ends up at 1, together with zero and
    // negative heights.
    if (!(height > 1.0))
        return 1;
    // The largest qint64 becomes 2^63 as a double, one more than the type can hold, so equality
    // must be caught too before the cast.
    if (height >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(height);
}

QSize outputSize(SocialCropPreset preset)
{
    const PresetInfo &p = info(preset);
    // A fixed height wins over the ratio: the one-inch photo gives 295 × 413 from its row, while
    // 2:3 has 0 there and gets 1200 / (2/3) = 1800.
    const int height = p.fixedHeight > 0 ? p.fixedHeight : int(outputHeight(preset, p.outputWidth));
    return {p.outputWidth, height};
}

std::optional<QSizeF> printSizeMillimetres(SocialCropPreset preset)
{
    const PresetInfo &p = info(preset);
    if (!p.isPhoto)
        return std::nullopt;
    return QSizeF(p.printWidthMm, p.printHeightMm);
}

} // namespace SocialCropPresets
