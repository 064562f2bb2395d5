# Sourced at the top of every script that starts Wine: runs the script again,
# with its arguments, with the address space laid out without randomisation,
# which every process it starts inherits (setarch -R, ADDR_NO_RANDOMIZE).
#
# Debian's Wine has no preloader to hold Windows' fixed addresses before
# Linux lays out a process. The kernel then puts the heap of Wine's loader
# (at 0x7d000000) anywhere in the gigabyte above it, and about once in two
# thousand starts the heap covers 0x7ffe0000, where every Windows process
# must map its shared user data: Wine ends the new process at once ("failed
# to map the shared user data: c0000018"). A program started from here then
# ends with status 1, one started by CreateProcess fails with "Internal
# error.", and a whole test fails for no fault of ours. Without
# randomisation the heap always starts right after the loader.
if (((0x$(cat /proc/self/personality) & 0x0040000) == 0)); then
  exec setarch "$(uname -m)" -R "$0" "$@"
fi
