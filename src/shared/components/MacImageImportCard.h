#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/files/DesktopImageImportService.h"
#include "platform/threading/CancellationToken.h"

class MacFileImportInbox;
class MacFileImportLease;
class QLabel;
class QPushButton;
class ActivitySpinner;
class ToolSurfaceCard;

// How image tools take images in: file and folder pickers, drops, and files
// handed to the tool from outside. It stages copies and hands the session to its screen.
class MacImageImportCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 totalByteCeiling = 1'000'000'000;
    using OnImport = std::function<void(std::shared_ptr<DesktopImageImportSession>, bool append)>;

    MacImageImportCard(QString toolID, int maximum, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~MacImageImportCard() override;

    void setOnImport(OnImport onImport) { m_onImport = std::move(onImport); }
    // For a screen whose own rules set no limit: no count, byte, file size or pixel budget.
    void setUnlimited();
    // Picked and dropped files are added to what the screen holds instead of replacing it.
    void setPicksAppend(bool append) { m_picksAppend = append; }
    void setDisabledByScreen(bool disabled);
    void setExisting(int count, qint64 bytes);
    // Where sessions are made; the per-user scratch root unless set.
    void setTemporaryRoot(const QString &path) { m_temporaryRoot = path; }

    bool isImporting() const { return m_importing; }
    const std::optional<QString> &feedback() const { return m_feedback; }
    bool hasImportErrors() const { return m_hasImportErrors; }

    // Picked or dropped files: they replace what the screen holds unless picks append.
    void importPaths(const QStringList &paths);

    // Count and byte budgets of one run: the whole card for a replacement, what
    // is left of it for an addition; no budget at all when `unlimited`.
    static DesktopImageImportService::Limits limits(
        int maximum, int existingCount, qint64 existingBytes, bool append, bool unlimited = false);
    // The outcome line of a finished staging run.
    static QString feedbackText(const DesktopImageImportSession &session);
    static QString notTakenReason(DesktopImageImportSession::Reason reason);

Q_SIGNALS:
    void importingChanged(bool importing);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load(std::shared_ptr<MacFileImportLease> lease, bool append);
    void finish(std::shared_ptr<DesktopImageImportSession> session, std::optional<QString> error, bool stagingCancelled,
        bool cancelledAfterwards, bool append);
    void consumeInbox();
    void setImporting(bool importing);
    void setFeedback(const QString &text, bool isError);
    void setTargeted(bool targeted);
    void updateEnabled();
    void pickFiles();
    void pickFolder();

    QString m_toolID;
    int m_maximum;
    MacFileImportInbox &m_inbox;
    OnImport m_onImport;
    bool m_disabledByScreen = false;
    bool m_unlimited = false;
    bool m_picksAppend = false;
    int m_existingCount = 0;
    qint64 m_existingBytes = 0;
    QString m_temporaryRoot;

    bool m_active = false;
    bool m_importing = false;
    bool m_targeted = false;
    bool m_hasImportErrors = false;
    std::optional<QString> m_feedback;
    std::optional<CancellationToken> m_cancellation;

    ToolSurfaceCard *m_surface = nullptr;
    QWidget *m_dropOutline = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_filesButton = nullptr;
    QPushButton *m_folderButton = nullptr;
    ActivitySpinner *m_spinner = nullptr;
    QLabel *m_feedbackIcon = nullptr;
    QLabel *m_feedbackLabel = nullptr;
    QLabel *m_policyLabel = nullptr;
};
