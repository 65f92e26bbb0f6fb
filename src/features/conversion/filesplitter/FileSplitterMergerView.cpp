#include "features/conversion/filesplitter/FileSplitterMergerView.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/HapticFeedback.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

using Model = FileSplitterMergerModel;

QColor accent()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// In multiples of 1,024, the unit of the part sizes, so a size and its estimate agree.
QString sizeText(const QString &path)
{
    return ByteCountFormatter::memoryString(Model::fileSize(path), AppLocalization::selectedLocale());
}

QString presetTitle(Model::PresetSize preset)
{
    switch (preset) {
    case Model::PresetSize::mb10:
        return QStringLiteral("10 MB");
    case Model::PresetSize::mb25:
        return AppLocalization::string("split.preset.25");
    case Model::PresetSize::mb50:
        return QStringLiteral("50 MB");
    case Model::PresetSize::mb100:
        return AppLocalization::string("split.preset.100");
    case Model::PresetSize::custom:
        break;
    }
    return AppLocalization::string("split.preset.custom");
}

QWidget *segments(QButtonGroup *group, const QList<QPair<int, QString>> &items, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &[id, title] : items) {
        auto *segment = new QPushButton(title, row);
        segment->setCheckable(true);
        segment->setObjectName(name + QLatin1Char('-') + QString::number(id));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 10px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(accent(), 120), AppTheme::rgba(accent(), 20), accent().name()));
        group->addButton(segment, id);
        layout->addWidget(segment, 1);
    }
    return row;
}

} // namespace

FileSplitterMergerView::FileSplitterMergerView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_model(history)
{
    setObjectName(QStringLiteral("file-splitter-merger-view"));
    setWindowTitle(AppLocalization::string("split.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(
        new ToolScreenHero(AppLocalization::string("split.hero.title"), AppLocalization::string("split.hero.subtitle"),
            QStringLiteral("scissors"), ToolCategory::conversion, std::nullopt, content));
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    QWidget *tabRow = segments(m_tabs,
        {{int(Model::ActionTab::split), AppLocalization::string("split.mode.split")},
            {int(Model::ActionTab::merge), AppLocalization::string("split.mode.merge")}},
        QStringLiteral("split-mode"), content);
    tabRow->setAccessibleName(AppLocalization::string("split.mode.label"));
    m_tabs->button(int(Model::ActionTab::split))->setChecked(true);
    onSegmentChosen(m_tabs, this, [this](int id) { m_model.setTab(Model::ActionTab(id)); });
    column->addWidget(tabRow);
    column->addWidget(plainTextLabel(
        AppLocalization::string("split.manifest.hint"), ComponentFont::footnote(), AppTheme::mutedInk(), content));
    m_splitSection = buildSplitSection(content);
    column->addWidget(m_splitSection);
    m_mergeSection = buildMergeSection(content);
    column->addWidget(m_mergeSection);
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    m_inbox = new MacFileImportInboxConsumer(
        QString::fromLatin1(Model::toolID), [this](const QStringList &paths) { m_model.receiveHandedOver(paths); },
        MacFileImportInbox::shared(), this);
    connect(&m_model, &Model::changed, this, &FileSplitterMergerView::refresh);
    connect(&m_model, &Model::succeeded, this, [this] { m_haptics.play(HapticFeedback::Event::success); });
    refresh();
}

FileSplitterMergerView::~FileSplitterMergerView()
{
    m_model.cancel();
}

void FileSplitterMergerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_inbox->setActive(true);
}

void FileSplitterMergerView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

QWidget *FileSplitterMergerView::progressCard(QLabel *&title, QLabel *&percent, QProgressBar *&bar, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setContentPadding(14);
    auto *row = new QHBoxLayout;
    title = plainTextLabel(QString(), ComponentFont::footnote(QFont::Medium), AppTheme::ink(), card);
    row->addWidget(title, 1);
    percent = plainTextLabel(QString(), ComponentFont::footnote(QFont::Bold), accent(), card);
    row->addWidget(percent);
    card->contentLayout()->addLayout(row);
    bar = new QProgressBar(card);
    bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    card->contentLayout()->addWidget(bar);
    auto *cancel = new QPushButton(AppLocalization::string("common.cancel"), card);
    connect(cancel, &QPushButton::clicked, this, [this] { m_model.cancel(); });
    card->contentLayout()->addWidget(cancel, 0, Qt::AlignLeft);
    return card;
}

QWidget *FileSplitterMergerView::buildSplitSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    QVBoxLayout *layout = ToolScreenCanvas::section(section, 16);
    m_splitChoose = new PrimaryToolActionButton(
        AppLocalization::string("split.choose-file"), QStringLiteral("doc.badge.plus"), AppTheme::teal(),
        [this] { chooseSplitFile(); }, section);
    m_splitChoose->setObjectName(QStringLiteral("split-choose"));
    layout->addWidget(m_splitChoose);

    m_splitDetails = new QWidget(section);
    QVBoxLayout *details = ToolScreenCanvas::section(m_splitDetails, 16);
    auto *fileCard = new ToolSurfaceCard(accent(), m_splitDetails);
    fileCard->contentLayout()->setSpacing(6);
    fileCard->contentLayout()->addWidget(symbolLabel(QStringLiteral("doc.fill"),
        AppLocalization::string("split.selected-file"), ComponentFont::headline(), accent(), fileCard));
    m_fileName = plainTextLabel(QString(), ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), fileCard);
    m_fileName->setObjectName(QStringLiteral("split-file-name"));
    fileCard->contentLayout()->addWidget(m_fileName);
    m_fileSize = plainTextLabel(QString(), ComponentFont::sized(10.5), AppTheme::mutedInk(), fileCard);
    m_fileSize->setObjectName(QStringLiteral("split-file-size"));
    fileCard->contentLayout()->addWidget(m_fileSize);
    details->addWidget(fileCard);

    auto *sizeCard = new ToolSurfaceCard(accent(), m_splitDetails);
    sizeCard->contentLayout()->setSpacing(12);
    sizeCard->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("split.size.heading"), ComponentFont::headline(), AppTheme::ink(), sizeCard));
    m_presets = new QButtonGroup(this);
    m_presets->setExclusive(true);
    QList<QPair<int, QString>> presets;
    for (const Model::PresetSize preset : {Model::PresetSize::mb10, Model::PresetSize::mb25, Model::PresetSize::mb50,
             Model::PresetSize::mb100, Model::PresetSize::custom})
        presets.append({int(qint64(preset) / 1'048'576), presetTitle(preset)});
    QWidget *presetRow = segments(m_presets, presets, QStringLiteral("split-preset"), sizeCard);
    presetRow->setAccessibleName(AppLocalization::string("split.size.label"));
    onSegmentChosen(m_presets, this, [this](int id) { m_model.setPreset(Model::PresetSize(qint64(id) * 1'048'576)); });
    sizeCard->contentLayout()->addWidget(presetRow);
    m_customRow = new QWidget(sizeCard);
    auto *customLayout = new QHBoxLayout(m_customRow);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->addStretch(1);
    customLayout->addWidget(plainTextLabel(
        AppLocalization::string("split.custom.label"), ComponentFont::footnote(), AppTheme::ink(), m_customRow));
    m_customField = new QLineEdit(m_customRow);
    m_customField->setObjectName(QStringLiteral("split-custom-size"));
    m_customField->setPlaceholderText(QStringLiteral("MB"));
    m_customField->setAccessibleName(AppLocalization::string("split.custom.label"));
    m_customField->setFixedWidth(80);
    connect(
        m_customField, &QLineEdit::textChanged, this, [this](const QString &value) { m_model.setCustomMBText(value); });
    customLayout->addWidget(m_customField);
    customLayout->addWidget(
        plainTextLabel(QStringLiteral("MB"), ComponentFont::footnote(), AppTheme::mutedInk(), m_customRow));
    customLayout->addStretch(1);
    sizeCard->contentLayout()->addWidget(m_customRow);
    m_estimate = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::teal(), sizeCard);
    m_estimate->setObjectName(QStringLiteral("split-estimate"));
    sizeCard->contentLayout()->addWidget(m_estimate);
    details->addWidget(sizeCard);

    m_splitProgress = progressCard(m_splitProgressTitle, m_splitPercent, m_splitBar, m_splitDetails);
    details->addWidget(m_splitProgress);
    m_splitStart = new PrimaryToolActionButton(
        AppLocalization::string("split.start"), QStringLiteral("scissors"), AppTheme::teal(),
        [this] { m_model.executeSplit(); }, m_splitDetails);
    m_splitStart->setObjectName(QStringLiteral("split-start"));
    details->addWidget(m_splitStart);
    layout->addWidget(m_splitDetails);
    return section;
}

QWidget *FileSplitterMergerView::buildMergeSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    QVBoxLayout *layout = ToolScreenCanvas::section(section, 16);
    m_mergeChoose = new PrimaryToolActionButton(
        AppLocalization::string("merge.choose"), QStringLiteral("folder.badge.plus"), AppTheme::teal(),
        [this] { chooseMergeFiles(); }, section);
    m_mergeChoose->setObjectName(QStringLiteral("merge-choose"));
    layout->addWidget(m_mergeChoose);
    m_mergeDetails = new QWidget(section);
    QVBoxLayout *details = ToolScreenCanvas::section(m_mergeDetails, 16);
    auto *filesCard = new ToolSurfaceCard(accent(), m_mergeDetails);
    filesCard->contentLayout()->setSpacing(10);
    m_mergeCount = plainTextLabel(QString(), ComponentFont::headline(), accent(), filesCard);
    m_mergeCount->setObjectName(QStringLiteral("merge-count"));
    filesCard->contentLayout()->addWidget(m_mergeCount);
    m_mergeRows = new QVBoxLayout;
    m_mergeRows->setSpacing(6);
    filesCard->contentLayout()->addLayout(m_mergeRows);
    details->addWidget(filesCard);
    m_mergeProgress = progressCard(m_mergeProgressTitle, m_mergePercent, m_mergeBar, m_mergeDetails);
    details->addWidget(m_mergeProgress);
    m_mergeStart = new PrimaryToolActionButton(
        AppLocalization::string("merge.start"), QStringLiteral("square.and.arrow.down.on.square"), AppTheme::teal(),
        [this] { m_model.executeMerge(); }, m_mergeDetails);
    m_mergeStart->setObjectName(QStringLiteral("merge-start"));
    details->addWidget(m_mergeStart);
    layout->addWidget(m_mergeDetails);
    return section;
}

void FileSplitterMergerView::chooseSplitFile()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("split.choose-file");
    request.objectName = QStringLiteral("split-importer");
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_model.setSplitSource(path); },
        [this] { m_model.importerCancelled(); });
}

void FileSplitterMergerView::chooseMergeFiles()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("merge.choose");
    request.multiple = true;
    request.objectName = QStringLiteral("merge-importer");
    FileDialogs::chooseFiles(
        this, request, [this](const QStringList &paths) { m_model.setMergeSources(paths); },
        [this] { m_model.importerCancelled(); });
}

ProcessingResultCard *FileSplitterMergerView::resultCard() const
{
    return m_resultCard;
}

ProcessingErrorView *FileSplitterMergerView::errorView() const
{
    return m_error.view();
}

void FileSplitterMergerView::showResult()
{
    const bool split = m_model.tab() == Model::ActionTab::split;
    const QStringList shown = split ? m_model.splitResults()
                                    : (m_model.mergedResult() ? QStringList {*m_model.mergedResult()} : QStringList {});
    if (shown == m_shownResult && (m_resultCard || shown.isEmpty()))
        return;
    m_shownResult = shown;
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (shown.isEmpty())
        return;
    const QString title = split
        ? AppLocalization::plural(QStringLiteral("split.done"), std::max<qsizetype>(0, shown.size() - 1))
        : AppLocalization::string("merge.done");
    m_resultCard = new ProcessingResultCard(
        shown, title, std::nullopt, [this, split] { split ? m_model.executeSplit() : m_model.executeMerge(); }, {},
        this);
    m_resultCard->setObjectName(QStringLiteral("split-result"));
    m_resultLayout->addWidget(m_resultCard);
    m_resultCard->show();
}

void FileSplitterMergerView::showError()
{
    m_error.follow(m_model.error());
}

void FileSplitterMergerView::refresh()
{
    const bool split = m_model.tab() == Model::ActionTab::split;
    if (QAbstractButton *segment = m_tabs->button(int(m_model.tab())); segment && !segment->isChecked())
        segment->setChecked(true);
    m_splitSection->setVisible(split);
    m_mergeSection->setVisible(!split);
    const bool busy = m_model.isProcessing();
    const QString percent
        = PercentText::withSign(QString::number(int(m_model.progressValue() * 100)), AppLocalization::selectedLocale());

    m_splitChoose->setTitle(m_model.splitSource() ? AppLocalization::string("split.choose-again")
                                                  : AppLocalization::string("split.choose-file"));
    m_splitDetails->setVisible(m_model.splitSource().has_value());
    if (m_model.splitSource()) {
        const QString name = QFileInfo(*m_model.splitSource()).fileName();
        m_fileName->setText(name);
        m_fileSize->setText(sizeText(*m_model.splitSource()));
        const qint64 count
            = Model::estimatedParts(Model::fileSize(*m_model.splitSource()), m_model.effectivePartSizeBytes());
        m_estimate->setText(AppLocalization::plural(QStringLiteral("split.estimate"), count, {qlonglong(count), name}));
    }
    const int presetID = int(qint64(m_model.selectedPreset()) / 1'048'576);
    if (QAbstractButton *segment = m_presets->button(presetID); segment && !segment->isChecked())
        segment->setChecked(true);
    m_customRow->setVisible(m_model.selectedPreset() == Model::PresetSize::custom);
    if (m_customField->text() != m_model.customMBText()) {
        const QSignalBlocker blocker(m_customField);
        m_customField->setText(m_model.customMBText());
    }
    m_splitProgress->setVisible(busy && split);
    m_splitProgressTitle->setText(AppLocalization::format(QStringLiteral("split.progress"),
        {qlonglong(m_model.currentPartIndex()), qlonglong(m_model.totalPartsCount())}));
    m_splitPercent->setText(percent);
    m_splitBar->setValue(int(m_model.progressValue() * 1000));
    m_splitStart->setTitle(busy ? AppLocalization::string("split.running") : AppLocalization::string("split.start"));
    m_splitStart->setActionDisabled(busy);

    m_mergeChoose->setTitle(m_model.mergeSources().isEmpty() ? AppLocalization::string("merge.choose")
                                                             : AppLocalization::string("merge.choose-again"));
    m_mergeDetails->setVisible(!m_model.mergeSources().isEmpty());
    m_mergeCount->setText(AppLocalization::plural(QStringLiteral("merge.selected"), m_model.mergeSources().size()));
    if (m_shownRows != m_model.mergeSources()) {
        m_shownRows = m_model.mergeSources();
        ToolScreenCanvas::discardSections(m_mergeRows);
        QStringList sorted = m_shownRows;
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QString &a, const QString &b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
        for (const QString &path : sorted) {
            auto *row = new QWidget(m_mergeDetails);
            row->setObjectName(QStringLiteral("merge-row"));
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(ComponentFont::footnote().pointSizeF());
            QLabel *name = plainTextLabel(QFileInfo(path).fileName(), mono, AppTheme::ink(), row);
            name->setWordWrap(false);
            rowLayout->addWidget(name, 1);
            rowLayout->addWidget(plainTextLabel(sizeText(path), ComponentFont::sized(10.5), AppTheme::mutedInk(), row));
            m_mergeRows->addWidget(row);
            row->show();
        }
    }
    m_mergeProgress->setVisible(busy && !split);
    m_mergeProgressTitle->setText(AppLocalization::format(QStringLiteral("merge.progress"),
        {qlonglong(m_model.currentPartIndex()), qlonglong(m_model.totalPartsCount())}));
    m_mergePercent->setText(percent);
    m_mergeBar->setValue(int(m_model.progressValue() * 1000));
    m_mergeStart->setTitle(busy ? AppLocalization::string("merge.running") : AppLocalization::string("merge.start"));
    m_mergeStart->setActionDisabled(busy);

    showResult();
    showError();
    ToolWaitRequest request;
    request.progress = m_model.progressValue();
    request.cancelTitle = QStringLiteral("common.cancel");
    request.cancel = [this] { m_model.cancel(); };
    m_waitHost->toolWaiting(busy, request);
}

#include "moc_FileSplitterMergerView.cpp"
