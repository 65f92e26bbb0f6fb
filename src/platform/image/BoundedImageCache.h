#pragma once

#include <QHash>
#include <QImage>

#include <list>

// Pictures by key within a byte budget: an insertion past it drops the least recently used
// ones first (never the one just inserted); a picture larger than a quarter of the budget is not
// kept. Used from one thread.
template <typename Key> class BoundedImageCache final
{
public:
    explicit BoundedImageCache(qint64 budgetBytes)
        : m_budget(budgetBytes)
    { }

    qint64 budgetBytes() const { return m_budget; }
    // The bytes of the pictures held.
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_index.size()); }
    bool contains(const Key &key) const { return m_index.contains(key); }

    // The picture under `key`, now the most recently used; null when there is none.
    QImage value(const Key &key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return {};
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().image;
    }

    // The picture under `key` without touching its use; null when there is none.
    QImage peek(const Key &key) const
    {
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? QImage() : (*found)->image;
    }

    // The largest picture kept.
    qint64 largestEntryBytes() const { return m_budget / 4; }

    // Keeps `image` under `key` (a null image or one past `largestEntryBytes` keeps nothing),
    // replacing what was there.
    void insert(const Key &key, const QImage &image)
    {
        remove(key);
        if (image.isNull() || image.sizeInBytes() > largestEntryBytes())
            return;
        m_entries.push_front(Entry {key, image});
        m_index.insert(key, m_entries.begin());
        m_bytes += image.sizeInBytes();
        while (m_bytes > m_budget && m_entries.size() > 1) {
            const Key oldest = m_entries.back().key;
            remove(oldest);
        }
    }

    void remove(const Key &key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return;
        m_bytes -= (*found)->image.sizeInBytes();
        m_entries.erase(*found);
        m_index.erase(found);
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
        m_bytes = 0;
    }

private:
    struct Entry
    {
        Key key;
        QImage image;
    };

    qint64 m_budget;
    qint64 m_bytes = 0;
    // Most recently used first.
    std::list<Entry> m_entries;
    QHash<Key, typename std::list<Entry>::iterator> m_index;
};
