#pragma once

// What kind of files a drop on the home screen holds: `other` for a mixture or nothing recognised.
enum class DroppedFileKind {
    image,
    pdf,
    video,
    other,
};
