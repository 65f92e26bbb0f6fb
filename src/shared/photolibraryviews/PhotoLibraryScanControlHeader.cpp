/*
 * Turns saved scan progress into one state and builds the panel that fits it, from captions, a
 * progress bar, a warning or summary card and buttons. setValues stores the values, derives the
 * state from them and has rebuild replace the old content with new widgets. Nothing in the panel
 * is updated in place, so changed progress shows only after another setValues. Clicks go back to
 * the owner through the callbacks held in m_values. progressBlock and summaryCard parent their
 * widgets to m_content, so they may run only after rebuild has created it.
 */
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "shared/photolibraryviews/PhotoLibraryViewText.h"

#include <QBoxLayout>
#include <QCollator>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/format/NaturalOrder.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

const QColor cardGreen = AppTheme::accent(ToolCategory::organization);
const QColor warningOrange(0xF0, 0x8C, 0x00);

QLabel *textLine(const QString &text, QWidget *parent, int pointSize, bool semibold, const QColor &colour)
{
    auto *out = photoLibraryTextLine(text, parent, pointSize, semibold, colour);
    out->setWordWrap(true);
    return out;
}

QWidget *warningLabel(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(row);
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("exclamationmark.triangle"), 16, warningOrange, row->devicePixelRatioF()));
    auto *line = textLine(text, row, 12, false, warningOrange);
    // rebuild looks the text label up by this name to attach the file names, so the two strings
    // must stay the same.
    line->setObjectName(QStringLiteral("photo-analysis-warning"));
    layout->addWidget(icon);
    layout->addWidget(line, 1);
    return row;
}

// The unreadable items by name (their library paths), in file-name order; past the first
// `unreadableNamesShown`, a count of the rest.
constexpr int unreadableNamesShown = 20;

QString unreadableNames(const QSet<QString> &ids)
{
    QStringList names(ids.begin(), ids.end());
    const QCollator collator = NaturalOrder::collator(AppLocalization::selectedLocale());
    // A QSet has no defined order, so the sort has to come before the cut; otherwise an arbitrary
    // choice of names would be kept.
    std::sort(
        names.begin(), names.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // With 23 names, rest is 3: the first 20 stay and a line counting 3 more follows. With 20 or
    // fewer, rest is zero or negative and the list stays whole.
    const qsizetype rest = names.size() - unreadableNamesShown;
    if (rest > 0) {
        names.resize(unreadableNamesShown);
        names.append(
            AppLocalization::plural(QStringLiteral("photo.analysis.unreadable-more.format"), rest, {qint64(rest)}));
    }
    return names.join(QLatin1Char('\n'));
}

void fire(const std::function<void()> &action)
{
    // An owner may leave a callback unset, and calling an empty std::function would throw.
    if (action)
        action();
}

} // namespace

// Several conditions can hold at once, so the order of the tests decides: a running scan hides an
// earlier failure, and a failure hides whatever the counts say. Moving a test changes which panel
// wins.
PhotoLibraryScanControlHeader::State PhotoLibraryScanControlHeader::state(
    bool isScanning, const PhotoLibraryScanProgress &progress, qint64 currentTotalCount)
{
    const bool started = progress.countsAsStarted();
    if (isScanning)
        return State::scanning;
    // A missing failed flag counts as no failure.
    if (progress.failed.value_or(false))
        return State::failed;
    // Applies only to a finished pass: 100 of 100 with 3 unreadable lands here even if the library
    // has grown since, while 40 of 100 with 3 unreadable is paused.
    if (started && progress.processedCount >= progress.totalCount && progress.unreadable
        && !progress.unreadable->isEmpty())
        return State::partlyUnreadable;
    if (started && progress.processedCount < progress.totalCount)
        return State::paused;
    if (!started)
        return State::notStarted;
    // From here on the scan has started and covered its total. A library of 105 against a total of
    // 100 means 5 new items; one of 98 gives -2 and counts as completed.
    if (currentTotalCount - progress.totalCount >= 1)
        return State::newItemsFound;
    return State::completed;
}

PhotoLibraryScanControlHeader::PhotoLibraryScanControlHeader(Values values, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setValues(std::move(values));
}

void PhotoLibraryScanControlHeader::setValues(Values values)
{
    m_values = std::move(values);
    // Must be set before rebuild, which switches on the state and relies on what it implies, such
    // as a filled unreadable set.
    m_state = state(m_values.isScanning, m_values.scanProgress, m_values.currentTotalCount);
    rebuild();
}

QWidget *PhotoLibraryScanControlHeader::progressBlock(const QString &captionKey)
{
    const auto &progress = m_values.scanProgress;
    auto *block = new QWidget(m_content);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    auto *caption = textLine(AppLocalization::string(captionKey), block, 10, false, AppTheme::mutedInk());
    caption->setObjectName(QStringLiteral("photo-analysis-caption"));
    auto *numbers = textLine(QStringLiteral("%1 / %2").arg(progress.processedCount).arg(progress.totalCount), block, 10,
        false, AppTheme::mutedInk());
    numbers->setObjectName(QStringLiteral("photo-analysis-numbers"));
    row->addWidget(caption, 1);
    row->addWidget(numbers, 0, Qt::AlignRight);
    column->addLayout(row);
    auto *bar = new QProgressBar(block);
    bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    bar->setObjectName(QStringLiteral("photo-analysis-progress"));
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    // QProgressBar turns into a busy indicator when its range is 0 to 0, so an empty total becomes
    // 1 and the bar rests at 0. The value is clamped but the text is not: 130 of 100 fills the bar
    // and still reads 130 / 100.
    const qint64 total = std::max<qint64>(progress.totalCount, 1);
    bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    bar->setValue(int(std::clamp<qint64>(progress.processedCount, 0, total)));
    column->addWidget(bar);
    return block;
}

QWidget *PhotoLibraryScanControlHeader::summaryCard(const QString &symbol, const QStringList &lines, QWidget *button)
{
    auto *card = new ToolSurfaceCard(cardGreen, m_content);
    card->setObjectName(QStringLiteral("photo-analysis-card"));
    card->setContentPadding(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *icon = new QLabel(card);
    icon->setPixmap(SystemSymbols::tinted(symbol, 22, cardGreen, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    for (int i = 0; i < lines.size(); ++i) {
        // The first line is the headline and the others are muted details. The index also goes
        // into the object name, so reordering the lines changes which name each text carries.
        auto *line = i == 0 ? textLine(lines[i], card, 12, true, AppTheme::ink())
                            : textLine(lines[i], card, 10, false, AppTheme::mutedInk());
        line->setObjectName(QStringLiteral("photo-analysis-line-%1").arg(i));
        column->addWidget(line);
    }
    row->addLayout(column, 1);
    // rebuild creates the button under m_content; moving it under the card makes the card its
    // owner and lets the card's layout place it.
    button->setParent(card);
    row->addWidget(button, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

void PhotoLibraryScanControlHeader::rebuild()
{
    // Has to come before the delete, because focus inside the old content can't be detected once
    // those widgets are gone. Its counterpart is the offerTo at the end, which is skipped while
    // the state is scanning.
    KeyboardRunFocus::beginIfFocusIn(m_content);
    delete m_content;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto &progress = m_values.scanProgress;
    // Keeps a pointer to the member, not a copy of the function, so a click runs whatever m_values
    // holds at that moment.
    const auto action
        = [this](std::function<void()> Values::*member) { return [this, member] { fire(m_values.*member); }; };
    const auto primary = [&](const QString &title, const QString &symbol, std::function<void()> Values::*member) {
        auto *button = new PrimaryToolActionButton(title, symbol, AppTheme::teal(), action(member), m_content);
        button->setObjectName(QStringLiteral("photo-analysis-primary"));
        return button;
    };
    const auto rescanButton = [&](bool prominent, std::function<void()> Values::*member, const QString &symbol = {}) {
        const QString title = AppLocalization::string(QStringLiteral("photo.rescan"));
        QPushButton *button = prominent
            ? ToolButtonStyle::prominent(QStringLiteral("photo-rescan"), title, AppTheme::teal(), m_content, symbol)
            : ToolButtonStyle::bordered(QStringLiteral("photo-rescan"), title, AppTheme::teal(), m_content, symbol);
        connect(button, &QPushButton::clicked, this, action(member));
        return button;
    };
    const auto muted = [&](const QString &key) {
        return textLine(AppLocalization::string(key), m_content, 10, false, AppTheme::mutedInk());
    };

    switch (m_state) {
    case State::scanning:
        column->addWidget(progressBlock(QStringLiteral("正在分析相册…")));
        column->addWidget(primary(QStringLiteral("暂停分析"), QStringLiteral("pause.fill"), &Values::onPause));
        break;
    case State::failed:
        column->addWidget(warningLabel(AppLocalization::string(QStringLiteral("photo.analysis.failed")), m_content));
        column->addWidget(rescanButton(true, &Values::onRescan), 0, Qt::AlignLeft);
        break;
    case State::partlyUnreadable: {
        // state() returns partlyUnreadable only if unreadable is set and not empty, which is why
        // it can be dereferenced here without a test.
        QWidget *warning = warningLabel(
            AppLocalization::plural(QStringLiteral("photo.analysis.partial.format"), progress.unreadable->size()),
            m_content);
        // The unreadable files by name, on the warning and for screen readers.
        const QString names = unreadableNames(*progress.unreadable);
        warning->setToolTip(names);
        if (auto *line = warning->findChild<QLabel *>(QStringLiteral("photo-analysis-warning"))) {
            line->setToolTip(names);
            line->setAccessibleDescription(names);
        }
        column->addWidget(warning);
        column->addWidget(muted(QStringLiteral("photo.analysis.retry-unreadable")));
        column->addWidget(rescanButton(true, &Values::onRescan), 0, Qt::AlignLeft);
        break;
    }
    case State::paused: {
        column->addWidget(progressBlock(QStringLiteral("分析已暂停")));
        column->addWidget(muted(QStringLiteral("wait.paused")));
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // The count shown in the button title: a total of 100 with 40 processed leaves 60.
        const qint64 left = std::max<qint64>(progress.totalCount - progress.processedCount, 0);
        row->addWidget(primary(AppLocalization::format(QStringLiteral("photo.continue-analysis.format"), {left}),
                           QStringLiteral("play.fill"), &Values::onStartOrResume),
            1);
        auto *again = ToolButtonStyle::bordered(
            QStringLiteral("photo-rescan"), {}, AppTheme::teal(), m_content, QStringLiteral("arrow.clockwise"));
        // The button shows an icon and no title, so screen readers depend on this name.
        again->setAccessibleName(AppLocalization::string(QStringLiteral("photo.rescan")));
        connect(again, &QPushButton::clicked, this, action(&Values::onRescan));
        row->addWidget(again);
        column->addLayout(row);
        break;
    }
    case State::notStarted: {
        auto *line = muted(QStringLiteral("photo.analysis.not-started"));
        line->setObjectName(QStringLiteral("photo-analysis-not-started"));
        column->addWidget(line);
        column->addWidget(primary(m_values.startTitle, m_values.startIcon, &Values::onStartOrResume));
        break;
    }
    case State::newItemsFound:
        // This button carries the rescan title but runs onStartOrResume, unlike the other rescan
        // buttons, which run onRescan. The count is at least 1 here, because state() requires that
        // for newItemsFound.
        column->addWidget(summaryCard(QStringLiteral("photo.badge.plus"),
            {AppLocalization::plural(
                 QStringLiteral("photo.found-new.format"), m_values.currentTotalCount - progress.totalCount),
                AppLocalization::string(QStringLiteral("photo.analysis.library-changed"))},
            rescanButton(true, &Values::onStartOrResume)));
        break;
    case State::completed:
        // A started scan with a total of 0 also ends here as long as the library is still empty,
        // and it gets its own headline. If items have appeared since, newItemsFound is chosen
        // instead.
        column->addWidget(summaryCard(QStringLiteral("checkmark.circle.fill"),
            {AppLocalization::string(
                 progress.totalCount == 0 ? QStringLiteral("photo.analysis.empty") : QStringLiteral("相册分析已完成")),
                AppLocalization::string(QStringLiteral("photo.analysis.review-required")),
                AppLocalization::string(m_values.completedSummary)},
            rescanButton(false, &Values::onRescan, QStringLiteral("arrow.clockwise"))));
        break;
    }
    // An analysis started, paused or ended from the keyboard leaves the focus on what follows.
    if (m_state != State::scanning)
        KeyboardRunFocus::offerTo(m_content);
}

#include "moc_PhotoLibraryScanControlHeader.cpp"
