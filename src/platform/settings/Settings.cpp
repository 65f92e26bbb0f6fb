#include "platform/settings/Settings.h"

#include <QMutexLocker>

Settings::Settings(QObject *parent)
    : QObject(parent)
{
    open({});
}

Settings &Settings::standard()
{
    static Settings instance;
    return instance;
}

void Settings::useFile(const QString &path)
{
    standard().open(path);
}

void Settings::open(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    if (m_settings)
        m_settings->sync();
    if (path.isEmpty())
        m_settings = std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvanta"), QStringLiteral("orvanta"));
    else
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->value(key, defaultValue);
}

QString Settings::string(const QString &key, const QString &defaultValue) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

bool Settings::boolean(const QString &key, bool defaultValue) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return defaultValue;
    // INI files hand booleans back as the strings "true" and "false".
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
    return v.toBool();
}

bool Settings::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_settings->contains(key);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_settings->contains(key) && m_settings->value(key) == value)
            return;
        m_settings->setValue(key, value);
    }
    Q_EMIT valueChanged(key);
}

void Settings::remove(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_settings->contains(key))
            return;
        m_settings->remove(key);
    }
    Q_EMIT valueChanged(key);
}

void Settings::sync()
{
    QMutexLocker locker(&m_mutex);
    m_settings->sync();
}

#include "moc_Settings.cpp"
