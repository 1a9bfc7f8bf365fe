#!/usr/bin/env bash
# A Windows program we ship must run from its own folder alone: it may import only DLLs
# that every Windows has, never the compiler's runtime (libstdc++, libgcc, winpthread).
# Usage: standalone_exe_test.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump="$1"
exe="$2"
imports="$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')"
[ -n "$imports" ] || { echo "no imports found in $exe: not a Windows program?" >&2; exit 1; }
status=0
while read -r dll; do
    case "${dll,,}" in
        kernel32.dll | user32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
        gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | ole32.dll) ;;  # the window's
        *) echo "$exe needs $dll beside it" >&2; status=1 ;;
    esac
done <<<"$imports"
exit $status
