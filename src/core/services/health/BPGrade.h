#pragma once

// Blood-pressure grades, from the lowest pressure to the highest.
enum class BPGrade {
    normal = 0,
    highNormal = 1,
    grade1 = 2,
    grade2 = 3,
    grade3 = 4,
};
