#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class MacHealthCheckModel;
class HealthCheckReview;
class QPushButton;
class QVBoxLayout;

// The health check on the home screen: the six live readings as tiles with a summary, the file
// scan's result and the folders it covered, the folder the user may add, the last move to the
// trash, and the buttons that start, repeat and cancel a check. Everything shown is read from the
// model. Showing the card resumes live readings; hiding it stops them, but not a running check.
class MacHealthCheckCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList itemIDs {QStringLiteral("memory"), QStringLiteral("storage"),
        QStringLiteral("thermal"), QStringLiteral("power"), QStringLiteral("cpu"), QStringLiteral("network")};

    MacHealthCheckCard(MacHealthCheckModel &model, std::function<void()> onMonitor, QWidget *parent = nullptr);
    ~MacHealthCheckCard() override;

    // The short name of a scanned folder: "~", the downloads text, "~/rest" below home, else its name.
    static QString scopeDisplayName(const QString &path, const QString &home);
    // "health.summary.format" with the number of readings, those needing attention and those
    // unavailable or unsupported.
    QString summary() const;
    static QString summary(const QList<struct MacHealthReading> &readings);
    void openReview();
    void chooseFolder();
    HealthCheckReview *review() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Builds the body anew; while the card is hidden (or being torn down with its window) it only
    // notes that the next show must.
    void rebuild();
    QWidget *buildHeader();
    QPushButton *monitorButton(QWidget *parent);
    QWidget *buildTile(const struct MacHealthReading &reading);
    QWidget *buildFileSection();
    QWidget *buildScopeSection();
    QWidget *buildCleanupSection();

    MacHealthCheckModel &m_model;
    std::function<void()> m_onMonitor;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_rows = nullptr;
    bool m_stale = false;
    QPointer<HealthCheckReview> m_review;
};
