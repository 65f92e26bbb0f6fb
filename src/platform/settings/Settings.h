#pragma once

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The application's key-value defaults. One process-wide store (`standard()`),
// safe to read from any thread; every write that changes a value emits
// `valueChanged` with its key on the thread that wrote it.
class Settings final : public QObject
{
    Q_OBJECT

public:
    static Settings &standard();

    // Points the standard store at an INI file (tests use a temporary one).
    static void useFile(const QString &path);

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    QString string(const QString &key, const QString &defaultValue = {}) const;
    bool boolean(const QString &key, bool defaultValue = false) const;
    bool contains(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void sync();

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    explicit Settings(QObject *parent = nullptr);
    void open(const QString &path);

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
