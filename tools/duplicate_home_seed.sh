#!/usr/bin/env bash
# Fills the Documents folder of a private home ($HOME, such as scripts/screenshot makes) with
# copies of a few files under several names and dates, for the duplicate finder.
# Usage: HOME=/some/private/home tools/duplicate_home_seed.sh
set -euo pipefail
: "${HOME:?}"
docs=$HOME/Documents
put() { # put PATH KILOBYTES SEED DATE
  mkdir -p "$(dirname "$docs/$1")"
  { yes "$3" || true; } | head -c "$(($2 * 1024))" > "$docs/$1"
  touch -d "$4" "$docs/$1"
}
put "Photos/2024 Trip/IMG_2041.jpg" 4200 trip "2024-07-14 09:12"
put "Photos/Backup/IMG_2041.jpg" 4200 trip "2024-09-02 18:40"
put "Desktop copy/IMG_2041 (1).jpg" 4200 trip "2025-01-20 11:05"
put "Projects/Quarterly report.pdf" 1800 report "2025-03-03 16:20"
put "Projects/Archive/Quarterly report final.pdf" 1800 report "2025-03-28 10:02"
put "Installers/setup-2.4.1.tar.gz" 9600 setup "2025-05-11 08:30"
put "Downloads old/setup-2.4.1.tar.gz" 9600 setup "2025-05-11 08:30"
put "Notes/meeting.txt" 12 notes "2025-06-01 14:00"
put "Notes/ideas.md" 8 ideas "2025-06-02 09:00"
