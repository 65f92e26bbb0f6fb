#include "platform/ui/HapticFeedback.h"

#include <numeric>

void HapticFeedback::play(Event event)
{
    ++m_counts.at(static_cast<std::size_t>(event));
}

int HapticFeedback::count(Event event) const
{
    return m_counts.at(static_cast<std::size_t>(event));
}

int HapticFeedback::total() const
{
    return std::accumulate(m_counts.begin(), m_counts.end(), 0);
}
