#pragma once

#include <array>
#include <cstddef>

// Touch feedback of the editors. Nothing is felt on this platform: each event is only counted,
// so a screen's feedback can be checked. One instance per screen; GUI thread only.
class HapticFeedback final
{
public:
    enum class Event { light, medium, error, success, selection, heavy };

    void play(Event event);
    int count(Event event) const;
    int total() const;

private:
    std::array<int, 6> m_counts {};
};
