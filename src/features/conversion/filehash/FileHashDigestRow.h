#pragma once

#include <QAbstractButton>

#include "features/conversion/filehash/HashAlgorithm.h"

class QLabel;

// One digest of the results: the algorithm's name, a "matched" badge, the copy hint and the
// digest itself on a rounded tile; pressing it copies the digest.
class FileHashDigestRow final : public QAbstractButton
{
    Q_OBJECT

public:
    FileHashDigestRow(HashAlgorithm algorithm, const QString &digest, QWidget *parent = nullptr);

    HashAlgorithm algorithm() const { return m_algorithm; }
    const QString &digest() const { return m_digest; }

    void setMarks(bool matched, bool copied);
    bool isMatched() const { return m_matched; }
    bool isCopied() const { return m_copied; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HashAlgorithm m_algorithm;
    QString m_digest;
    bool m_matched = false;
    bool m_copied = false;
    QLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_hintIcon = nullptr;
    QLabel *m_hint = nullptr;
};
