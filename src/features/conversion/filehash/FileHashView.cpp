/*
 * Draws the file hash screen from FileHashState and passes the user's actions back to it. A file
 * arrives through the dialog, the import inbox or a handoff, and these three paths meet in
 * selectFile. The state's changed signal makes rebuild discard the cards and build those the
 * present stage needs, while the signals for progress, comparison and report only update widgets
 * already there. The build methods therefore leave the changing labels empty for the matching
 * refresh method to fill. A rebuild on each keystroke would destroy the field being typed in.
 */
#include "features/conversion/filehash/FileHashView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/conversion/filehash/FileHashDigestRow.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ResultActionButton.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// Formats with the app's selected locale, so the file size and the read counts look alike.
QString sizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

FileHashView::FileHashView(QWidget *parent)
    : FileHashView(Clock::system(), parent)
{ }

// m_state is made in the initialiser list because m_error, declared after it in the class, reads
// m_state->errors() in its default initialiser; m_state must stay the earlier member of the two.
// The body then builds the fixed part of the screen, connects the signals and rebuilds once.
FileHashView::FileHashView(Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_state(new FileHashState(clock, this))
{
    setObjectName(QStringLiteral("file-hash-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("file-tools.文件哈希校验")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16, QStringLiteral("file-hash-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("file-tools.文件哈希校验"),
        QStringLiteral("file-tools.计算文件的 MD5、SHA-1、SHA-256 与 SHA-512，并智能比对校验码防篡改。"),
        QStringLiteral("checkmark.shield"), ToolCategory::conversion, std::nullopt, content));

    m_chooseButton = new PrimaryToolActionButton(
        QStringLiteral("file-tools.choose-file"), QStringLiteral("doc.badge.gearshape"), AppTheme::teal(),
        [this] { showFileDialog(); }, content);
    m_chooseButton->setObjectName(QStringLiteral("file-hash-choose"));
    column->addWidget(m_chooseButton);

    // The cards are added to this inner layout and created as children of the widget that carries
    // it. Rebuild can thus empty the layout while the hero and the choose button above it stay in
    // place.
    m_sections = ToolScreenCanvas::addSections(column, 16);
    m_sectionsHost = m_sections->parentWidget();

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            // The screen handles one file at a time: of several paths the first is taken, and an
            // empty list changes nothing.
            if (!paths.isEmpty())
                m_state->selectFile(paths.first());
        },
        MacFileImportInbox::shared(), this);
    // The wait host gets isComputing in both directions, so the same handler ends the waiting when
    // a run finishes or fails.
    connect(m_state, &FileHashState::changed, this, [this] {
        m_waitHost->toolWaiting(m_state->isComputing());
        rebuild();
    });
    connect(m_state, &FileHashState::progressChanged, this, &FileHashView::refreshProgress);
    connect(m_state, &FileHashState::comparisonChanged, this, &FileHashView::refreshComparison);
    connect(m_state, &FileHashState::reportChanged, this, &FileHashView::refreshReport);
    // No signal has come yet, so the first build is called directly; while no file is selected it
    // only sets the button's title.
    rebuild();
}

FileHashView::~FileHashView() = default;

void FileHashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read on each show rather than once in the constructor, because a view can be hidden and
    // shown again with new input waiting. Missing and empty input are both passed over, which
    // leaves the current file and result alone.
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        m_state->selectFile(handed->first());
    // Paired with the call in hideEvent, so the consumer is active only between a show and the
    // next hide. The handed-over file is dealt with before that.
    m_inbox->setActive(true);
}

void FileHashView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

void FileHashView::showFileDialog()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("file-tools.choose-file"));
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The first callback starts a run with the chosen path. The second selects nothing and only
    // clears the error channel, so the file and its result stay.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->selectFile(path); },
        [this] { m_state->errors().clear(); });
}

// Works in stages: without a file nothing but the button remains, a run adds the file and progress
// cards, and a result adds the file, comparison, digest and report parts. A file with neither run
// nor result, as after a failed run, shows the file card alone.
void FileHashView::rebuild()
{
    m_chooseButton->setTitle(m_state->selectedFilePath() ? QStringLiteral("file-tools.choose-another")
                                                         : QStringLiteral("file-tools.choose-file"));
    ToolScreenCanvas::discardSections(m_sections);
    // These pointed into the sections just discarded. The refresh methods test m_percent,
    // m_compareField and m_verdict, so null there means that the card is not on screen.
    m_percent = nullptr;
    m_progressBar = nullptr;
    m_readLine = nullptr;
    m_compareField = nullptr;
    m_verdict = nullptr;
    // refreshComparison walks this list without checking its entries, so it has to be emptied
    // before the new rows are added.
    m_rows.clear();
    m_shareButton = nullptr;
    if (!m_state->selectedFilePath())
        return;

    m_sections->addWidget(buildFileCard());
    if (m_state->isComputing()) {
        m_sections->addWidget(buildProgressCard());
        // Puts the state's present numbers into the empty labels at once instead of leaving them
        // blank until the next progress signal.
        refreshProgress();
    } else if (m_state->hashResult()) {
        m_sections->addWidget(buildComparisonCard());
        m_sections->addWidget(buildResultsSection());
        m_sections->addWidget(buildReportActions());
        refreshComparison();
    }
}

QWidget *FileHashView::buildFileCard()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("file-hash-file-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(6);
    layout->addWidget(
        symbolLabel(QStringLiteral("doc.fill"), AppLocalization::string(QStringLiteral("file-tools.selected-file")),
            ComponentFont::headline(), accent(), card));
    auto *name
        = plainTextLabel(m_state->fileName(), ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card);
    name->setObjectName(QStringLiteral("file-hash-file-name"));
    layout->addWidget(name);
    // The size is read from disk each time the card is built, apart from the run's own byte
    // counts. A path that is no longer a regular file shows as zero bytes.
    const QFileInfo info(*m_state->selectedFilePath());
    auto *size = plainTextLabel(
        sizeText(info.isFile() ? info.size() : 0), ComponentFont::sized(10.5), AppTheme::mutedInk(), card);
    size->setObjectName(QStringLiteral("file-hash-file-size"));
    layout->addWidget(size);
    return card;
}

QWidget *FileHashView::buildProgressCard()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("file-hash-progress-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("file-tools.正在流式计算哈希值…")),
                       ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), card),
        1);
    m_percent = plainTextLabel(QString(), ComponentFont::subheadline(QFont::Bold), accent(), card);
    m_percent->setObjectName(QStringLiteral("file-hash-percent"));
    // Keeps the percentage on one line beside the stretching caption.
    m_percent->setWordWrap(false);
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_progressBar = toolProgressBar(accent(), card);
    layout->addWidget(m_progressBar);
    m_readLine = plainTextLabel(QString(), ComponentFont::sized(10.5), AppTheme::mutedInk(), card);
    m_readLine->setObjectName(QStringLiteral("file-hash-read"));
    layout->addWidget(m_readLine);
    return card;
}

void FileHashView::refreshProgress()
{
    // m_percent stands for the whole card: buildProgressCard sets it together with m_progressBar
    // and m_readLine, so one test covers the three.
    if (!m_percent)
        return;
    // Truncated, not rounded, so that 100 does not appear before the fraction reaches 1. A
    // fraction of 0.999 gives 99 here, while the bar below, counted in thousandths, gets 999.
    m_percent->setText(PercentText::withSign(
        QString::number(qint64(std::trunc(m_state->progressValue() * 100))), AppLocalization::selectedLocale()));
    m_progressBar->setValue(int(std::lround(m_state->progressValue() * 1000)));
    // With a total below one byte there is no useful pair of counts, so the line is hidden; its
    // text is still set.
    m_readLine->setVisible(m_state->totalBytes() >= 1);
    m_readLine->setText(AppLocalization::format(
        QStringLiteral("file-tools.hash.read"), {sizeText(m_state->readBytes()), sizeText(m_state->totalBytes())}));
}

QWidget *FileHashView::buildComparisonCard()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("file-hash-comparison-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    layout->addWidget(symbolLabel(QStringLiteral("checkmark.shield"),
        AppLocalization::string(QStringLiteral("file-tools.智能比对校验码")), ComponentFont::headline(), accent(),
        card));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Starting from the state's text lets a typed digest survive a rebuild. The text goes in
    // before textChanged is connected, so filling the new field does not report back to the state.
    m_compareField = new QLineEdit(m_state->compareText(), card);
    m_compareField->setObjectName(QStringLiteral("file-hash-compare"));
    m_compareField->setPlaceholderText(
        AppLocalization::string(QStringLiteral("file-tools.粘贴官方或原作者提供的哈希值")));
    m_compareField->setAccessibleName(m_compareField->placeholderText());
    connect(
        m_compareField, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->setCompareText(text); });
    row->addWidget(m_compareField, 1);
    auto *paste = new QPushButton(AppLocalization::string(QStringLiteral("填入剪贴板")), card);
    paste->setObjectName(QStringLiteral("file-hash-paste"));
    paste->setAccessibleName(paste->text());
    paste->setCursor(Qt::PointingHandCursor);
    connect(paste, &QPushButton::clicked, m_state, &FileHashState::pasteFromClipboard);
    row->addWidget(paste);
    layout->addLayout(row);

    m_verdict = new QWidget(card);
    // The name is part of the behaviour: the stylesheet in refreshComparison selects the widget by
    // it. The icon and text names below are likewise looked up there with findChild, whose answer
    // is used without a null check, so a rename must be made in both places.
    m_verdict->setObjectName(QStringLiteral("file-hash-verdict"));
    // Asks Qt to paint the stylesheet background that refreshComparison gives this widget.
    m_verdict->setAttribute(Qt::WA_StyledBackground);
    auto *verdictLayout = new QHBoxLayout(m_verdict);
    verdictLayout->setContentsMargins(10, 10, 10, 10);
    verdictLayout->setSpacing(8);
    auto *icon = new QLabel(m_verdict);
    icon->setObjectName(QStringLiteral("file-hash-verdict-icon"));
    verdictLayout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::ink(), m_verdict);
    text->setObjectName(QStringLiteral("file-hash-verdict-text"));
    verdictLayout->addWidget(text, 1);
    layout->addWidget(m_verdict);
    return card;
}

QWidget *FileHashView::buildResultsSection()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("file-hash-results"));
    auto *layout = card->contentLayout();
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(
        symbolLabel(QStringLiteral("number"), AppLocalization::string(QStringLiteral("file-tools.哈希计算结果")),
            ComponentFont::headline(), accent(), card),
        1);
    auto *copyAllButton = new QPushButton(AppLocalization::string(QStringLiteral("file-tools.复制全部")), card);
    copyAllButton->setObjectName(QStringLiteral("file-hash-copy-all"));
    copyAllButton->setAccessibleName(copyAllButton->text());
    copyAllButton->setFlat(true);
    copyAllButton->setCursor(Qt::PointingHandCursor);
    copyAllButton->setFont(ComponentFont::footnote(QFont::Medium));
    copyAllButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(accent().name()));
    connect(copyAllButton, &QPushButton::clicked, m_state, &FileHashState::copyAll);
    header->addWidget(copyAllButton);
    layout->addLayout(header);
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases()) {
        // Dereferences the result without a test, which holds because rebuild calls this method
        // only when hashResult has a value.
        auto *row = new FileHashDigestRow(algorithm, m_state->hashResult()->digest(algorithm), card);
        // The algorithm is captured by value, since the loop variable is gone by the time a row is
        // clicked.
        connect(row, &QAbstractButton::clicked, this, [this, algorithm] { m_state->copyDigest(algorithm); });
        layout->addWidget(row);
        m_rows.append(row);
    }
    return card;
}

QWidget *FileHashView::buildReportActions()
{
    auto *row = new QWidget(m_sectionsHost);
    row->setObjectName(QStringLiteral("file-hash-report-actions"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    column->addLayout(layout);
    auto *exportButton = new ResultActionButton(
        QStringLiteral("doc.text"), QStringLiteral("file-tools.导出校验报告 TXT"), accent(), row);
    exportButton->setObjectName(QStringLiteral("file-hash-export"));
    connect(exportButton, &QAbstractButton::clicked, m_state, &FileHashState::exportReport);
    layout->addWidget(exportButton, 1);
    m_shareButton = new ResultActionButton(
        QStringLiteral("square.and.arrow.up"), QStringLiteral("file-tools.分享报告"), accent(), row);
    m_shareButton->setObjectName(QStringLiteral("file-hash-share"));
    m_shareButton->setProminent(true);
    m_shareButton->setVisible(m_state->reportPath().has_value());
    connect(m_shareButton, &QAbstractButton::clicked, this, &FileHashView::share);
    layout->addWidget(m_shareButton);
    // Where the last export went.
    m_reportLocation = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), row);
    m_reportLocation->setObjectName(QStringLiteral("file-hash-report-location"));
    m_reportLocation->setWordWrap(true);
    m_reportLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_reportLocation);
    // The result cards may be rebuilt while a report already exists, so the location and the share
    // button take their state from reportPath here and do not wait for reportChanged.
    refreshReport();
    return row;
}

void FileHashView::refreshComparison()
{
    // The expected digest can change while no result exists; there are then no rows or verdict to
    // update.
    if (!m_state->hashResult())
        return;
    // Text typed by the user already equals the state's text, so the field is left alone; setText
    // would move the cursor to the end. Only a change from elsewhere, such as a paste through the
    // state, is written, with signals blocked so that it does not call setCompareText again.
    if (m_compareField && m_compareField->text() != m_state->compareText()) {
        const QSignalBlocker blocker(m_compareField);
        m_compareField->setText(m_state->compareText());
    }
    // Both marks are set on each row every time, which also clears old ones. An empty
    // copiedAlgorithm equals no row's algorithm, so then no row shows as copied.
    for (FileHashDigestRow *row : std::as_const(m_rows))
        row->setMarks(m_state->isMatched(row->algorithm()), m_state->copiedAlgorithm() == row->algorithm());
    if (!m_verdict)
        return;
    const std::optional<HashComparisonResult> comparison = m_state->comparison();
    m_verdict->setVisible(comparison.has_value());
    if (!comparison)
        return;
    // Asks for both the flag and the algorithm, because the match text below dereferences
    // matchedAlgorithm. A match without an algorithm would be shown as a mismatch.
    const bool matched = comparison->isMatch && comparison->matchedAlgorithm;
    const QColor tone = matched ? AppTheme::teal() : QColor(255, 149, 0);
    m_verdict->setStyleSheet(
        QStringLiteral("#file-hash-verdict { background: %1; border-radius: 8px; }").arg(AppTheme::rgba(tone, 26)));
    auto *icon = m_verdict->findChild<QLabel *>(QStringLiteral("file-hash-verdict-icon"));
    icon->setPixmap(SystemSymbols::tinted(
        matched ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"), 16, tone,
        devicePixelRatioF()));
    auto *text = m_verdict->findChild<QLabel *>(QStringLiteral("file-hash-verdict-text"));
    // The same label serves both answers, so each branch sets text, font and colour; otherwise a
    // mismatch after a match would keep the bold teal style.
    if (matched) {
        text->setText(AppLocalization::format(
            QStringLiteral("file-tools.hash.match"), {HashAlgorithms::rawValue(*comparison->matchedAlgorithm)}));
        text->setFont(ComponentFont::footnote(QFont::DemiBold));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::teal().name()));
    } else {
        text->setText(AppLocalization::string(
            QStringLiteral("file-tools.校验不匹配：未匹配任何算法，请确认输入或检查文件是否损坏。")));
        text->setFont(ComponentFont::footnote());
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    }
}

void FileHashView::refreshReport()
{
    const std::optional<QString> &path = m_state->reportPath();
    if (m_shareButton)
        m_shareButton->setVisible(path.has_value());
    if (!m_reportLocation)
        return;
    m_reportLocation->setVisible(path.has_value());
    m_reportLocation->setText(
        path ? AppLocalization::format(QStringLiteral("file-tools.hash.report-saved"), {*path}) : QString());
}

void FileHashView::share()
{
    // The button is hidden without a report, but this test is what makes the dereference below
    // valid however the method is reached.
    if (!m_state->reportPath())
        return;
    ShareSheet::popUnder({*m_state->reportPath()}, m_shareButton, this);
}

#include "moc_FileHashView.cpp"
