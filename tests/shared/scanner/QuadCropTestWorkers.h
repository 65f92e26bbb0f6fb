/*
 * Builds the detect, filter and correct functions a crop state runs on, with switches that stay in
 * the test's hands. Each function shares ownership of the records it uses, so it can still run
 * after this object is gone. A flag is read at the start of each call, so a change counts from the
 * next call on.
 */
#pragma once

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QWaitCondition>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "shared/scanner/QuadCropState.h"

// Image work for the crop editor that the test holds and lets go: detection answers when told,
// each filter waits until its mode is let through and marks its result with its mode and the
// key of its source, and the correction or the filter can be made to fail.
struct QuadCropTestWorkers
{
    struct Detection
    {
        int calls = 0;
        QImage image;
        ScanMode mode = ScanMode::document;
        QPointer<QObject> receiver;
        QuadCropState::Workers::DetectDone done;

        // Answers the last request, as the detector would: not at all once its receiver is gone.
        void release(const std::optional<DocumentQuad> &quad)
        {
            // Moving the answer out and clearing the slot first lets the answer start a new
            // detection, whose callback then stays stored. A second release does nothing.
            QuadCropState::Workers::DetectDone answer = std::move(done);
            done = nullptr;
            if (receiver && answer)
                answer(quad);
        }
    };

    class FilterGate
    {
    public:
        QImage filter(DocumentFilterMode mode, const QImage &image)
        {
            QMutexLocker locker(&m_mutex);
            // The check is repeated because opening one mode wakes the waiters of every mode.
            while (!m_all && !m_open.contains(mode))
                m_changed.wait(&m_mutex);
            // The copy is made without the lock, so other filters and the test's calls are not
            // held up meanwhile.
            locker.unlock();
            QImage out = image.copy();
            out.setText(QStringLiteral("filter"), DocumentFilterModes::rawValue(mode));
            out.setText(QStringLiteral("source"), QString::number(image.cacheKey()));
            locker.relock();
            ++m_finished;
            return out;
        }
        void open(DocumentFilterMode mode)
        {
            const QMutexLocker locker(&m_mutex);
            m_open.insert(mode);
            m_changed.wakeAll();
        }
        void openAll()
        {
            const QMutexLocker locker(&m_mutex);
            m_all = true;
            m_changed.wakeAll();
        }
        int finished()
        {
            const QMutexLocker locker(&m_mutex);
            return m_finished;
        }

    private:
        QMutex m_mutex;
        QWaitCondition m_changed;
        std::set<DocumentFilterMode> m_open;
        bool m_all = false;
        int m_finished = 0;
    };

    std::shared_ptr<Detection> detection = std::make_shared<Detection>();
    std::shared_ptr<FilterGate> filters = std::make_shared<FilterGate>();
    std::shared_ptr<std::atomic<int>> corrections = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> correctionFails = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> filterThrows = std::make_shared<std::atomic<bool>>(false);

    QuadCropState::Workers workers() const
    {
        QuadCropState::Workers w;
        w.detect = [detection = detection](
                       const QImage &image, ScanMode mode, QObject *receiver, QuadCropState::Workers::DetectDone done) {
            ++detection->calls;
            detection->image = image;
            detection->mode = mode;
            detection->receiver = receiver;
            detection->done = std::move(done);
        };
        // Failure is checked before the gate, so a failing filter neither waits nor counts as
        // finished.
        w.filter = [filters = filters, throws = filterThrows](DocumentFilterMode mode, const QImage &image) {
            if (*throws)
                throw std::runtime_error("filter");
            return filters->filter(mode, image);
        };
        w.correct = [corrections = corrections, fails = correctionFails](
                        const QImage &image, const DocumentQuad &) -> std::optional<QImage> {
            ++*corrections;
            if (*fails)
                return std::nullopt;
            // Half the size tells a corrected page from an uncorrected one: 300 by 400 becomes 150
            // by 200, and a side of 1 stays 1.
            return image.copy(0, 0, std::max(1, image.width() / 2), std::max(1, image.height() / 2));
        };
        return w;
    }

    // Releases filter calls still waiting at the gate, which would otherwise block their threads
    // for good.
    ~QuadCropTestWorkers() { filters->openAll(); }
};
