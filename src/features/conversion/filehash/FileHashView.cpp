#include "features/conversion/filehash/FileHashView.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/conversion/filehash/FileHashDigestRow.h"
#include "features/conversion/filehash/FileHashService.h"
#include "platform/files/ExportCopies.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/threading/BackgroundCall.h"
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

QString sizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

FileHashView::FileHashView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("file-hash-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("file-tools.文件哈希校验")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16, QStringLiteral("file-hash-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("file-tools.文件哈希校验"),
        QStringLiteral("file-tools.计算文件的 MD5、SHA-1、SHA-256 与 SHA-512，并智能比对校验码防篡改。"),
        QStringLiteral("checkmark.shield"), ToolCategory::conversion, std::nullopt, content));

    m_chooseButton = new PrimaryToolActionButton(
        QStringLiteral("file-tools.选择文件"), QStringLiteral("doc.badge.gearshape"), AppTheme::teal(),
        [this] { showFileDialog(); }, content);
    m_chooseButton->setObjectName(QStringLiteral("file-hash-choose"));
    column->addWidget(m_chooseButton);

    m_sections = ToolScreenCanvas::addSections(column, 16);
    m_sectionsHost = m_sections->parentWidget();

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    m_inbox = new MacFileImportInboxConsumer(
        toolID,
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                selectFile(paths.first());
        },
        MacFileImportInbox::shared(), this);
    rebuild();
}

FileHashView::~FileHashView() = default;

void FileHashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID); handed && !handed->isEmpty())
        selectFile(handed->first());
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
    request.title = AppLocalization::string(QStringLiteral("file-tools.选择文件"));
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { selectFile(path); }, [this] { clearError(); });
}

void FileHashView::selectFile(const QString &path)
{
    m_selectedFilePath = path;
    m_hashResult.reset();
    m_reportPath.reset();
    m_isComputing = true;
    m_progressValue = 0;
    m_readBytes = 0;
    m_totalBytes = 0;
    const quint64 generation = ++m_generation;
    m_waitHost->toolWaiting(true);
    rebuild();

    // Nothing can stop a read once started; the quit prompt waits for it.
    BackgroundCall::Options options;
    options.progress = [this, generation](const TaskProgress &progress) {
        applyProgress(generation, progress.fraction(), progress.completed, progress.total);
    };
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path](const BackgroundCall::ProgressReport &report) {
            try {
                return FileHashService().computeHashes(path, [&report](double, qint64 bytesRead, qint64 reportedSize) {
                    report({bytesRead, reportedSize});
                });
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError::unreadableFile(path);
            }
        },
        [this, generation](const ProcessingOutcome<FileHashResult> &outcome) { finishRun(generation, outcome); },
        options);
}

void FileHashView::applyProgress(quint64 generation, double fraction, qint64 bytesRead, qint64 reportedSize)
{
    if (generation != m_generation)
        return;
    m_progressValue = fraction;
    m_readBytes = bytesRead;
    m_totalBytes = reportedSize;
    refreshProgress();
}

void FileHashView::finishRun(quint64 generation, const ProcessingOutcome<FileHashResult> &outcome)
{
    // A later selection owns the screen now.
    if (generation != m_generation)
        return;
    m_isComputing = false;
    m_waitHost->toolWaiting(false);
    if (outcome.hasValue())
        m_hashResult = outcome.value();
    else
        setError(outcome.isError() ? outcome.error()
                                   : ProcessingError::unreadableFile(m_selectedFilePath.value_or(QString())));
    rebuild();
}

QString FileHashView::fileName() const
{
    return QFileInfo(m_selectedFilePath.value_or(QString())).fileName();
}

void FileHashView::rebuild()
{
    m_chooseButton->setTitle(
        m_selectedFilePath ? QStringLiteral("file-tools.choose-another") : QStringLiteral("file-tools.选择文件"));
    ToolScreenCanvas::discardSections(m_sections);
    m_percent = nullptr;
    m_progressBar = nullptr;
    m_readLine = nullptr;
    m_compareField = nullptr;
    m_verdict = nullptr;
    m_rows.clear();
    m_shareButton = nullptr;
    if (!m_selectedFilePath)
        return;

    m_sections->addWidget(buildFileCard());
    if (m_isComputing) {
        m_sections->addWidget(buildProgressCard());
        refreshProgress();
    } else if (m_hashResult) {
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
    auto *name = plainTextLabel(fileName(), ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card);
    name->setObjectName(QStringLiteral("file-hash-file-name"));
    layout->addWidget(name);
    const QFileInfo info(*m_selectedFilePath);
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
    if (!m_percent)
        return;
    m_percent->setText(QString::number(qint64(std::trunc(m_progressValue * 100))) + QLatin1Char('%'));
    m_progressBar->setValue(int(std::lround(m_progressValue * 1000)));
    m_readLine->setVisible(m_totalBytes >= 1);
    m_readLine->setText(AppLocalization::format(
        QStringLiteral("file-tools.hash.read"), {sizeText(m_readBytes), sizeText(m_totalBytes)}));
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
    m_compareField = new QLineEdit(m_compareText, card);
    m_compareField->setObjectName(QStringLiteral("file-hash-compare"));
    m_compareField->setPlaceholderText(
        AppLocalization::string(QStringLiteral("file-tools.粘贴官方或原作者提供的哈希值")));
    m_compareField->setAccessibleName(m_compareField->placeholderText());
    connect(m_compareField, &QLineEdit::textEdited, this, [this](const QString &text) { setCompareText(text); });
    row->addWidget(m_compareField, 1);
    auto *paste = new QPushButton(AppLocalization::string(QStringLiteral("填入剪贴板")), card);
    paste->setObjectName(QStringLiteral("file-hash-paste"));
    paste->setAccessibleName(paste->text());
    paste->setCursor(Qt::PointingHandCursor);
    connect(paste, &QPushButton::clicked, this, &FileHashView::pasteFromClipboard);
    row->addWidget(paste);
    layout->addLayout(row);

    m_verdict = new QWidget(card);
    m_verdict->setObjectName(QStringLiteral("file-hash-verdict"));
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
    connect(copyAllButton, &QPushButton::clicked, this, &FileHashView::copyAll);
    header->addWidget(copyAllButton);
    layout->addLayout(header);
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases()) {
        auto *row = new FileHashDigestRow(algorithm, m_hashResult->digest(algorithm), card);
        connect(row, &QAbstractButton::clicked, this, [this, algorithm] { copyDigest(algorithm); });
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
    connect(exportButton, &QAbstractButton::clicked, this, &FileHashView::exportReport);
    layout->addWidget(exportButton, 1);
    m_shareButton = new ResultActionButton(
        QStringLiteral("square.and.arrow.up"), QStringLiteral("file-tools.分享报告"), accent(), row);
    m_shareButton->setObjectName(QStringLiteral("file-hash-share"));
    m_shareButton->setProminent(true);
    m_shareButton->setVisible(m_reportPath.has_value());
    connect(m_shareButton, &QAbstractButton::clicked, this, &FileHashView::share);
    layout->addWidget(m_shareButton);
    // Where the last export went.
    m_reportLocation = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), row);
    m_reportLocation->setObjectName(QStringLiteral("file-hash-report-location"));
    m_reportLocation->setWordWrap(true);
    m_reportLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_reportLocation);
    showReportLocation();
    return row;
}

void FileHashView::setCompareText(const QString &text)
{
    m_compareText = text;
    if (m_compareField && m_compareField->text() != text)
        m_compareField->setText(text);
    refreshComparison();
}

void FileHashView::pasteFromClipboard()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    setCompareText(FileHashService::trimmed(pasted));
}

void FileHashView::refreshComparison()
{
    if (!m_hashResult)
        return;
    const bool hasText = !m_compareText.isEmpty();
    const QString wanted = FileHashService::trimmed(m_compareText).toLower();
    for (FileHashDigestRow *row : std::as_const(m_rows))
        row->setMarks(hasText && wanted == row->digest().toLower(), m_copiedAlgorithm == row->algorithm());
    if (!m_verdict)
        return;
    m_verdict->setVisible(hasText);
    if (!hasText)
        return;
    const HashComparisonResult comparison = FileHashService().compare(m_compareText, *m_hashResult);
    const bool matched = comparison.isMatch && comparison.matchedAlgorithm;
    const QColor tone = matched ? AppTheme::teal() : QColor(255, 149, 0);
    m_verdict->setStyleSheet(
        QStringLiteral("#file-hash-verdict { background: %1; border-radius: 8px; }").arg(AppTheme::rgba(tone, 26)));
    auto *icon = m_verdict->findChild<QLabel *>(QStringLiteral("file-hash-verdict-icon"));
    icon->setPixmap(SystemSymbols::tinted(
        matched ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"), 16, tone,
        devicePixelRatioF()));
    auto *text = m_verdict->findChild<QLabel *>(QStringLiteral("file-hash-verdict-text"));
    if (matched) {
        text->setText(AppLocalization::format(
            QStringLiteral("file-tools.hash.match"), {HashAlgorithms::rawValue(*comparison.matchedAlgorithm)}));
        text->setFont(ComponentFont::footnote(QFont::DemiBold));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::teal().name()));
    } else {
        text->setText(AppLocalization::string(
            QStringLiteral("file-tools.校验不匹配：未匹配任何算法，请确认输入或检查文件是否损坏。")));
        text->setFont(ComponentFont::footnote());
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    }
}

void FileHashView::copyDigest(HashAlgorithm algorithm)
{
    if (!m_hashResult)
        return;
    QGuiApplication::clipboard()->setText(m_hashResult->digest(algorithm));
    m_copiedAlgorithm = algorithm;
    refreshComparison();
    QTimer::singleShot(copiedMarkMs, this, [this, algorithm] {
        if (m_copiedAlgorithm != algorithm)
            return;
        m_copiedAlgorithm.reset();
        refreshComparison();
    });
}

void FileHashView::copyAll()
{
    if (!m_hashResult)
        return;
    QGuiApplication::clipboard()->setText(AppLocalization::format(QStringLiteral("file-tools.hash.copy-report"),
        {visibleName(fileName()), m_hashResult->md5, m_hashResult->sha1, m_hashResult->sha256, m_hashResult->sha512}));
}

std::optional<QString> FileHashView::reportFolder()
{
    const auto root = ScratchSpace::userRoot();
    if (!root)
        return std::nullopt;
    const QString folder = QDir(*root).filePath(QStringLiteral("file-hash-reports"));
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat facts
    {
    };
    if (::lstat(native.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != ::getuid()
        || (facts.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

QString FileHashView::visibleName(const QString &fileName)
{
    QString shown;
    for (const char32_t character : fileName.toUcs4()) {
        if (character == U'\n') {
            shown += QStringLiteral("\\n");
        } else if (character == U'\r') {
            shown += QStringLiteral("\\r");
        } else if (character == U'\t') {
            shown += QStringLiteral("\\t");
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028
            || character == 0x2029 || character == 0x061C || character == 0x200E || character == 0x200F
            || (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069)) {
            const QString digits = QString::number(uint(character), 16).toUpper();
            shown += QStringLiteral("\\u{%1}").arg(digits.rightJustified(4, QLatin1Char('0')));
        } else {
            shown += QString::fromUcs4(&character, 1);
        }
    }
    return shown;
}

void FileHashView::exportReport()
{
    if (!m_hashResult)
        return;
    const QString name = visibleName(fileName());
    const QString date
        = DateFormatter::numericDateStandardTime(QDateTime::currentDateTime(), AppLocalization::currentLanguageCode());
    const QString text = AppLocalization::format(QStringLiteral("file-tools.hash.report"),
        {name, sizeText(m_hashResult->fileSize), date, m_hashResult->md5, m_hashResult->sha1, m_hashResult->sha256,
            m_hashResult->sha512});
    const QByteArray bytes = text.toUtf8();
    QString reportName = AppLocalization::format(QStringLiteral("file-tools.hash.filename"), {name});
    // A long name is shortened so that the report's name, and the hidden temporary and numbered
    // names the save goes through, fit the file system.
    constexpr qsizetype savingRoom = 20;
    const qsizetype excess = reportName.toUtf8().size() - (FileNameBytes::maximum - savingRoom);
    if (excess > 0) {
        const QString shortened = FileNameBytes::prefixWithin(name, name.toUtf8().size() - excess);
        reportName = AppLocalization::format(QStringLiteral("file-tools.hash.filename"), {shortened});
    }
    reportName.replace(QLatin1Char('/'), QLatin1Char('-'));

    std::optional<QString> written;
    const auto folder = reportFolder();
    if (m_reportPath && folder) {
        // The same result exported again: its own report is brought up to date.
        QSaveFile file(*m_reportPath);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            written = m_reportPath;
    } else if (folder && !reportName.isEmpty() && reportName != QLatin1String("..")) {
        // A new report never replaces another: a taken name gets the next free number.
        const QTemporaryDir staging(QDir(*folder).filePath(QStringLiteral(".staging-XXXXXX")));
        QFile file(QDir(staging.path()).filePath(reportName));
        if (staging.isValid() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            const ExportCopies::Result copied = ExportCopies::copyInto({file.fileName()}, *folder);
            if (copied.succeeded)
                written = copied.writtenPaths.value(0);
        }
    }
    if (!written) {
        m_reportPath.reset();
        if (m_shareButton)
            m_shareButton->hide();
        showReportLocation();
        setError(ProcessingError(ProcessingError::Kind::unableToWrite));
        return;
    }
    m_reportPath = written;
    if (m_shareButton)
        m_shareButton->show();
    showReportLocation();
}

void FileHashView::showReportLocation()
{
    if (!m_reportLocation)
        return;
    m_reportLocation->setVisible(m_reportPath.has_value());
    m_reportLocation->setText(m_reportPath
            ? AppLocalization::format(QStringLiteral("file-tools.hash.report-saved"), {*m_reportPath})
            : QString());
}

void FileHashView::share()
{
    if (!m_reportPath)
        return;
    ShareSheet::popUnder({*m_reportPath}, m_shareButton, this);
}

void FileHashView::setError(const ProcessingError &error)
{
    m_error.show(error);
}

void FileHashView::clearError()
{
    m_error.clear();
}

#include "moc_FileHashView.cpp"
