#!/bin/sh
# Shows that the Windows build commits what it writes before its status:
# under wine's relay trace, limited to the file calls the tool makes, the
# report (standard output is a file here) gets FlushFileBuffers before the
# host file is written, and the host file gets it after its seven bytes and
# before its close, each answered with success. Wine cannot fail a disk, so
# this shows the calls, as strace does on Linux.
# Usage: commits.sh WINE TOOL SAMPLE
wine=$1 tool=$2 sample=$3
. "$(dirname "$0")/../e2e/lib.sh"
make_work
calls="KERNEL32.CreateFileW;KERNEL32.WriteFile;KERNEL32.FlushFileBuffers;KERNEL32.CloseHandle"
WINEDEBUG=-all "$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d "$calls" /f >/dev/null 2>&1 &&
	WINEDEBUG=-all "$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayFromInclude /d "$(basename "$tool")" /f >/dev/null 2>&1 ||
	{ echo "FAIL: cannot set wine's relay trace up"; exit 1; }
cp "$sample" "$work/P.DAT"
(cd "$work" && WINEDEBUG=+relay "$wine" "$tool" P.DAT 90 >out 2>trace) ||
	{ echo "FAIL: the run failed"; cat "$work/out"; exit 1; }
# Each call as "NAME HANDLE" or "NAME= RESULT" for its return, in order.
sed -n 's/^[0-9a-f]*:Call KERNEL32\.\([A-Za-z]*\)(\([0-9a-f]*\),.*/\1 \2/p
	s/^[0-9a-f]*:Call KERNEL32\.\([A-Za-z]*\)(\([0-9a-f]*\)).*/\1 \2/p
	s/^[0-9a-f]*:Call KERNEL32\.CreateFileW([0-9a-f]* L"P\.DAT".*/open/p
	s/^[0-9a-f]*:Ret  KERNEL32\.\([A-Za-z]*\)() retval=\([0-9a-f]*\).*/\1= \2/p' "$work/trace" >"$work/calls"
file=$(awk '$1 == "open" { getline; if ($1 == "CreateFileW=") print $2; exit }' "$work/calls")
[ -n "$file" ] || { echo "FAIL: no open of the file in the trace"; cat "$work/calls"; exit 1; }
awk -v file="$file" '
	$1 == "WriteFile" && $2 != file && !file_written { report = $2; report_pending = 1 }
	$1 == "FlushFileBuffers" { flushed = $2; next }
	$1 == "FlushFileBuffers=" {
		if ($2 != "00000001") bad = "a commit failed"
		if (flushed == report) report_pending = 0
		if (flushed == file) file_pending = 0
	}
	$1 == "WriteFile" && $2 == file {
		if (report_pending) bad = "the file is written before the report is committed"
		file_written = 1; file_pending = 1
	}
	$1 == "CloseHandle" && $2 == file && file_pending { bad = "the file is closed before its commit" }
	END {
		if (!file_written) bad = "the file is never written"
		if (report == "") bad = "the report is never written"
		if (bad != "") { print "FAIL: " bad; exit 1 }
	}' "$work/calls" || { cat "$work/calls"; exit 1; }
echo "the report and the file are committed after their writes"
