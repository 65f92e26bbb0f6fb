#pragma once

class ToolRegistry;

// Registers the descriptors of this folder's tools.
namespace PhotoReviewRegistration {

// The identifiers of the folder's tools, which their results are recorded under.
inline constexpr char similarPhotosID[] = "similar-photos";
inline constexpr char highResolutionPhotosID[] = "high-resolution-photos";
inline constexpr char screenshotReviewID[] = "screenshot-review";
inline constexpr char blurPhotoReviewID[] = "blur-photo-review";
inline constexpr char burstPhotoReviewID[] = "burst-photo-review";

void add(ToolRegistry &registry);

} // namespace PhotoReviewRegistration
