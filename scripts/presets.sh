# presets.sh: what the scripts know of the builds, each written once: where
# a preset builds and what it builds, what scripts/setup installs for it,
# and where the failing-disk test's kernel is unpacked. Sourced, from the
# project's root.

# build_of PRESET: the preset's build folder, as CMakePresets.json's
# binaryDir names it.
build_of() {
	echo "build/$1"
}

# tool_of PRESET: the program the preset builds.
tool_of() {
	case $1 in
	dos) echo "build/dos/TOLVADAR.COM" ;;
	windows-*) echo "build/$1/src/driver/tolvadar.exe" ;;
	*) echo "build/$1/src/driver/tolvadar" ;;
	esac
}

# setup_jobs PRESET: the jobs of scripts/setup that the preset's build and
# tests need.
setup_jobs() {
	case $1 in
	ci) echo build memcheck linuxvm ;;
	windows-x64 | windows-x86) echo build windows wine32 ;;
	dos) echo build dos ;;
	*) echo build ;;
	esac
}

# Debian's kernel and busybox, which scripts/setup linuxvm unpacks and the
# failing-disk test boots (tests/linux/failing_disk_vm.sh sources this file).
linux_vm=build/linux-vm
