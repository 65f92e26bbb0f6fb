#pragma once

#include <mutex>

#include "shared/scanner/ScanModeSnapshot.h"

// The one value the GUI thread and the frame analysis share: the current snapshot, under a lock
// held only to read or replace it.
class ScanModeBox final
{
public:
    ScanModeSnapshot value() const
    {
        const std::lock_guard guard(m_lock);
        return m_value;
    }

    // Makes every earlier result stale: `mode` with the next generation, returned.
    ScanModeSnapshot invalidate(ScanMode mode)
    {
        const std::lock_guard guard(m_lock);
        m_value = ScanModeSnapshot {mode, m_value.generation + 1};
        return m_value;
    }

private:
    mutable std::mutex m_lock;
    ScanModeSnapshot m_value;
};
