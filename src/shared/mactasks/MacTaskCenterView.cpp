#include "shared/mactasks/MacTaskCenterView.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/MacFinderHelper.h"
#include "platform/settings/NotificationCenter.h"
#include "shared/AppTheme.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent, bool muted = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
        label->setPalette(palette);
    }
    return label;
}

} // namespace

MacTaskCenterView::MacTaskCenterView(MacTaskCoordinator &coordinator, QWidget *parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
{
    setObjectName(QStringLiteral("mac-task-center"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 20, 28, 28);
    layout->setSpacing(16);
    auto *title = plainLabel(AppLocalization::string(QStringLiteral("mac-tasks.title")), page);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.7);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *sections = new QWidget(page);
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(16);
    layout->addWidget(sections);
    layout->addStretch(1);

    for (MacBatchTaskModel *model : {static_cast<MacBatchTaskModel *>(&coordinator.video()),
                                     static_cast<MacBatchTaskModel *>(&coordinator.correction()),
                                     static_cast<MacBatchTaskModel *>(&coordinator.portrait())}) {
        connect(model, &MacBatchTaskModel::queueChanged, this, &MacTaskCenterView::rebuild);
        connect(model, &MacBatchTaskModel::runningChanged, this, &MacTaskCenterView::rebuild);
    }
    rebuild();
}

void MacTaskCenterView::rebuild()
{
    QWidget *host = m_sections->parentWidget();
    // Later: the change may come from a button inside a section.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    m_sections->addWidget(section(m_coordinator.video(), QStringLiteral("mac-videoslim.nav"),
                                  QStringLiteral("video-slimming"), false, host));
    m_sections->addWidget(section(m_coordinator.correction(), QStringLiteral("tool.scan-correct.title"),
                                  QStringLiteral("scan-correct"), false, host));
    m_sections->addWidget(section(m_coordinator.portrait(), QStringLiteral("tool.portrait-retouch.title"),
                                  QStringLiteral("portrait-retouch"), true, host));
}

QWidget *MacTaskCenterView::section(MacBatchTaskModel &model, const QString &headerKey, const QString &toolID,
                                    bool isPortrait, QWidget *parent)
{
    auto *box = new QGroupBox(AppLocalization::string(headerKey), parent);
    box->setObjectName(QStringLiteral("mac-tasks.section.") + toolID);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(8);

    if (model.queue().isEmpty()) {
        layout->addWidget(plainLabel(AppLocalization::string(QStringLiteral("mac-batch.queue.empty")), box, true));
        auto *open = new QPushButton(AppLocalization::string(headerKey), box);
        open->setObjectName(QStringLiteral("mac-tasks.open-tool"));
        connect(open, &QPushButton::clicked, this,
                [toolID] { NotificationCenter::defaultCenter().post(NotificationCenter::openTool, toolID); });
        layout->addWidget(open, 0, Qt::AlignLeft);
        return box;
    }

    for (const MacBatchItem &item : model.queue()) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainLabel(QFileInfo(item.path).fileName(), box), 1);
        row->addWidget(plainLabel(item.status, box, true));
        if (item.output) {
            auto *reveal = new QPushButton(AppLocalization::string(QStringLiteral("mac-batch.reveal.finder")), box);
            reveal->setObjectName(QStringLiteral("mac-tasks.reveal"));
            connect(reveal, &QPushButton::clicked, this, [output = *item.output] { MacFinderHelper::revealInFinder(output); });
            row->addWidget(reveal);
        }
        layout->addLayout(row);
        auto *bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("mac-tasks.progress"));
        bar->setRange(0, 1000);
        bar->setValue(int(std::clamp(item.progress, 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        layout->addWidget(bar);
    }

    if (isPortrait) {
        const auto &portrait = static_cast<MacPortraitTaskModel &>(model);
        if (portrait.summaryText())
            layout->addWidget(plainLabel(*portrait.summaryText(), box, true));
        if (portrait.errorMessage()) {
            auto *error = plainLabel(*portrait.errorMessage(), box);
            error->setStyleSheet(QStringLiteral("color: #d70015;"));
            layout->addWidget(error);
        }
    }

    auto *actions = new QHBoxLayout;
    if (model.isRunning()) {
        auto *cancel = new QPushButton(AppLocalization::string(QStringLiteral("mac-batch.action.cancel")), box);
        cancel->setObjectName(QStringLiteral("mac-tasks.cancel"));
        connect(cancel, &QPushButton::clicked, &model, &MacBatchTaskModel::cancelRun);
        actions->addWidget(cancel);
    } else {
        const bool unfinished = std::any_of(model.queue().cbegin(), model.queue().cend(),
                                            [](const MacBatchItem &item) { return !item.output; });
        // Portrait retries need the recipe of an earlier run, which this build's batch does not keep yet.
        if (unfinished && !isPortrait) {
            auto *retry = new QPushButton(AppLocalization::string(QStringLiteral("mac-tasks.retry")), box);
            retry->setObjectName(QStringLiteral("mac-tasks.retry"));
            connect(retry, &QPushButton::clicked, &model, [&model] {
                if (auto *video = qobject_cast<MacVideoTaskModel *>(&model))
                    video->startRun();
                else if (auto *correction = qobject_cast<MacCorrectionTaskModel *>(&model))
                    correction->startRun();
            });
            actions->addWidget(retry);
        }
        auto *clear = new QPushButton(AppLocalization::string(QStringLiteral("mac-tasks.clear")), box);
        clear->setObjectName(QStringLiteral("mac-tasks.clear"));
        connect(clear, &QPushButton::clicked, &model, &MacBatchTaskModel::clear);
        actions->addWidget(clear);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    return box;
}
