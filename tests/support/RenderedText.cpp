#include "support/RenderedText.h"

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace RenderedText {

namespace {

const char *const latinPool[] = {
    "The quick brown fox jumps over the lazy dog.",
    "Invoice number 2048 was paid on 12 March 2026.",
    "Please return the signed form before Friday.",
    "Meeting notes: budget, schedule and next steps.",
    "All prices include tax and free delivery.",
    "Keep this receipt as proof of purchase.",
    "Chapter seven begins with a quiet morning.",
    "Total amount due: 315.40 euros.",
    "Store in a cool and dry place.",
    "Contact support at the address below.",
};

const char *const chinesePool[] = {
    "今天天气很好，我们去公园散步。",
    "请在星期五之前交回签好的表格。",
    "会议记录：预算、进度和下一步计划。",
    "所有价格均已包含税费和运费。",
    "请保留此收据作为购买凭证。",
    "第七章从一个安静的早晨开始。",
    "应付总额为三百一十五元四角。",
    "请存放在阴凉干燥的地方。",
    "如有问题请联系下面的地址。",
    "扫描的文件会在本机识别文字。",
};

template <size_t N> QStringList chosen(const char *const (&pool)[N], quint32 seed, int count)
{
    QRandomGenerator random(seed);
    std::vector<int> order(N);
    for (size_t i = 0; i < N; ++i)
        order[i] = int(i);
    std::shuffle(order.begin(), order.end(), random);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::fromUtf8(pool[order[size_t(i) % N]]);
    return lines;
}

bool isCjk(QChar c)
{
    return c.script() == QChar::Script_Han || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F)
        || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

QString normalized(const QString &text)
{
    QString spaced = text.simplified();
    QString result;
    for (qsizetype i = 0; i < spaced.size(); ++i) {
        if (spaced[i] == QLatin1Char(' ') && i > 0 && i + 1 < spaced.size() && isCjk(spaced[i - 1])
            && isCjk(spaced[i + 1]))
            continue;
        result += spaced[i];
    }
    return result;
}

} // namespace

QStringList latinLines(quint32 seed, int count)
{
    return chosen(latinPool, seed, count);
}

QStringList chineseLines(quint32 seed, int count)
{
    return chosen(chinesePool, seed, count);
}

QImage page(const QStringList &lines, const QString &family, int pixelSize, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = pixelSize * 2;
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(pixelSize * 2, pixelSize * 3 + lineHeight * i), lines[i]);
    return image;
}

double characterErrorRate(const QString &expected, const QString &actual)
{
    const QList<uint> a = normalized(expected).toUcs4();
    const QList<uint> b = normalized(actual).toUcs4();
    if (a.isEmpty())
        return b.isEmpty() ? 0 : 1;
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return double(row[size_t(b.size())]) / double(a.size());
}

} // namespace RenderedText
