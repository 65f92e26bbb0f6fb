#!/usr/bin/env bash
# The plug-in exports only Qt's plug-in entry points and holds none of the
# application's code, whose singletons would then exist twice in the process.
# Besides Qt and the C/C++ runtime it links only libzip (and zlib) for the
# archive reader compiled into it. With --sanitized the list is not checked: the
# sanitizers' runtime is linked without --as-needed, so every library on the link line stays.
set -u
plugin=$1
sanitized=${2:-}
status=0
exports=$(nm -D --defined-only "$plugin" | awk '{print $3}' | grep -Ev '^(qt_plugin_.*|__bss_start|_edata|_end)$' || true)
if [ -n "$exports" ]; then
  echo "exports besides the plug-in entry points:"; echo "$exports"; status=1
fi
foreign=$(nm -C "$plugin" | grep -E 'Settings::standard|MacTaskCoordinator|AppLocalization|MacFileImportInbox|DesktopActivityRegistry' || true)
if [ -n "$foreign" ]; then
  echo "application code inside the plug-in:"; echo "$foreign"; status=1
fi
needed=$(readelf -d "$plugin" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | grep -Ev '^(libQt6[A-Za-z]+\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libc\.so\.6|libm\.so\.6|libzip\.so\.[0-9]+|libz\.so\.1)$' || true)
if [ "$sanitized" = --sanitized ]; then
  echo "linked libraries not checked under the sanitizers"
elif [ -n "$needed" ]; then
  echo "links libraries other than Qt, libzip and the C/C++ runtime:"; echo "$needed"; status=1
fi
[ $status -eq 0 ] && echo "plug-in exports only its entry points and links only Qt and libzip"
exit $status
