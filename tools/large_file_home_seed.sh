#!/usr/bin/env bash
# Fills the Downloads folder of a private home ($HOME, such as scripts/screenshot makes) with
# sparse large files of several kinds and ages, for large-file discovery.
# Usage: HOME=/some/private/home tools/large_file_home_seed.sh
set -euo pipefail
: "${HOME:?}"
dl=$HOME/Downloads
put() { # put PATH MEGABYTES DATE
  mkdir -p "$(dirname "$dl/$1")"
  truncate -s "$(($2 * 1024 * 1024))" "$dl/$1"
  touch -d "$3" "$dl/$1"
}
put "ubuntu-24.04-desktop-amd64.iso" 5800 "2025-02-11 10:00"
put "Holiday 2024/GX010231.MP4" 1450 "2024-08-03 17:25"
put "Holiday 2024/GX010232.MP4" 830 "2024-08-03 17:41"
put "project-backup.tar.gz" 612 "2025-09-30 22:10"
put "Installers/LibreOffice_24.8.deb" 187 "2025-06-14 09:30"
put "Podcasts/episode-112.flac" 96 "2025-11-02 07:45"
put "Scans/contract-signed.pdf" 64 "2025-12-01 15:20"
put "VirtualBox/disk.vdi" 2300 "2023-11-20 12:00"
put "notes.txt" 1 "2025-12-10 08:00"
