#pragma once

#include <QString>

// The version and build number this program was built with.
namespace BuildInfo {

// The marketing version, as the project states it ("0.1.0").
QString bundleVersion();
// The build number as configured (ORVANTA_BUILD_NUMBER), as text.
QString bundleBuild();

// The version to compare and show: `raw` when not empty, else "1.0.0".
QString versionString(const QString &raw);
// `raw` read as a decimal integer (an optional sign, then digits only); 0 when it does not read.
qint64 buildNumber(const QString &raw);

} // namespace BuildInfo
